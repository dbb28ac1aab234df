#include "engine/core/Engine.h"

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

#include <cassert>
#include <chrono>
#include <exception>

namespace engine {

namespace {
Engine* g_current = nullptr;
// Sums of float frame times drift; a step is due when the accumulator is within this of a full step.
constexpr double kStepSlack = 1e-7;

double WallSeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

template <class Fn>
void Guarded(Behaviour* b, const char* what, Fn&& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        Log::Exception("{} in {} of '{}'", e.what(), what, b->Name());
    } catch (...) {
        Log::Exception("unknown exception in {} of '{}'", what, b->Name());
    }
}
}  // namespace

Engine::Engine(const EngineConfig& config) : _config(config), _random(config.Seed) {
    _previous = g_current;
    g_current = this;
    _time.fixedDeltaTime = config.FixedDeltaTime;
    _time.maximumDeltaTime = config.MaximumDeltaTime;
    _startWall = WallSeconds();
}

Engine::~Engine() {
    Engine* saved = g_current;
    g_current = this;
    Shutdown();
    g_current = saved == this ? _previous : saved;
}

Engine& Engine::Current() {
    assert(g_current && "no engine is running");
    return *g_current;
}

Engine* Engine::CurrentOrNull() { return g_current; }

template <class Fn>
void Engine::ForEachSystem(Fn&& fn) {
    // A hook may add a system (a module made on first use); it joins from the next hook on.
    const size_t n = _systems.size();
    for (size_t i = 0; i < n; ++i) fn(*_systems[i]);
}

void Engine::Shutdown() {
    if (_quitting) return;
    _quitting = true;
    ForEachSystem([&](EngineSystem& s) { s.OnShutdown(); });
    _scenes.Clear();
}

void Engine::Frame(double realDelta) {
    g_current = this;
    TimeState& t = _time;
    if (realDelta < 0.0) realDelta = 0.0;
    t.unscaledDeltaTime = static_cast<float>(realDelta);
    t.unscaledTime += realDelta;
    t.realtimeSinceStartup = WallSeconds() - _startWall;
    double capped = std::min(realDelta, static_cast<double>(t.maximumDeltaTime));
    double scaled = capped * t.timeScale;
    t.deltaTime = static_cast<float>(scaled);
    t.time += scaled;
    ++t.frameCount;
    _routines.SetNow(t.frameCount, t.fixedStepCount, t.time, t.unscaledTime);

    // 1. Frame start: input, sound.
    ForEachSystem([&](EngineSystem& s) { s.OnFrameStart(); });
    // 2. Scene loads and unloads, then other asynchronous loads.
    _scenes.ProcessPending();
    ForEachSystem([&](EngineSystem& s) { s.OnAsyncLoads(); });
    // 3. Start for behaviours that have not started.
    RunPendingStarts();
    // 4. Physics steps from the accumulated scaled time.
    t.accumulator += scaled;
    for (int steps = 0; t.fixedDeltaTime > 0.0f && t.accumulator + kStepSlack >= t.fixedDeltaTime; ++steps) {
        // Past the cap the rest is dropped: a step too short for the frame cannot stall it (a step
        // too small to move the accumulator would never end it), nor a slow frame make the next slower.
        if (steps == kMaxFixedStepsPerFrame) {
            t.accumulator = 0.0;
            break;
        }
        t.accumulator -= t.fixedDeltaTime;
        RunFixedStep();
    }
    if (t.accumulator < 0.0) t.accumulator = 0.0;
    // 5. Update, then routines waiting for a frame, a time or a condition.
    RunPendingStarts();
    const size_t n = _updateList.size();
    for (size_t i = 0; i < n; ++i)
        if (Behaviour* b = _updateList[i]) Guarded(b, "Update", [b] { b->Update(); });
    _routines.SetNow(t.frameCount, t.fixedStepCount, t.time, t.unscaledTime);
    _routines.ResumeFrame();
    // 6. Tweens on scaled time.
    ForEachSystem([&](EngineSystem& s) { s.OnTweens(t.deltaTime); });
    // 7. LateUpdate, then interface events.
    const size_t m = _updateList.size();
    for (size_t i = 0; i < m; ++i)
        if (Behaviour* b = _updateList[i]) Guarded(b, "LateUpdate", [b] { b->LateUpdate(); });
    ForEachSystem([&](EngineSystem& s) { s.OnEventSystem(); });
    // 8. Render.
    ForEachSystem([&](EngineSystem& s) { s.OnRender(); });
    // 9. Deferred destruction.
    RunDeferredDestroy();
    CompactUpdateList();
    ForEachSystem([&](EngineSystem& s) { s.OnEndOfFrame(); });
}

void Engine::RunFixedStep() {
    TimeState& t = _time;
    ++t.fixedStepCount;
    t.fixedTime += t.fixedDeltaTime;
    t.inFixedStep = true;
    _routines.SetNow(t.frameCount, t.fixedStepCount, t.time, t.unscaledTime);
    RunPendingStarts();
    const size_t n = _updateList.size();
    for (size_t i = 0; i < n; ++i)
        if (Behaviour* b = _updateList[i]) Guarded(b, "FixedUpdate", [b] { b->FixedUpdate(); });
    _routines.ResumeFixedStep();
    ForEachSystem([&](EngineSystem& s) { s.OnPhysicsStep(t.fixedDeltaTime); });
    t.inFixedStep = false;
}

void Engine::QueueStart(Behaviour& b) {
    if (b._started || b._startQueued) return;
    b._startQueued = true;
    _startQueue.emplace_back(&b);
}

void Engine::RunPendingStarts() {
    while (!_startQueue.empty()) {
        auto queue = std::move(_startQueue);
        _startQueue.clear();
        for (auto& ref : queue) {
            Behaviour* b = ref.Get();
            if (!b) continue;
            b->_startQueued = false;
            if (b->_started || !b->IsActiveAndEnabled()) continue;  // queued again when enabled
            b->_started = true;
            Ref<Behaviour> alive(b);
            Guarded(b, "Start", [b] { b->Start(); });
            if (alive && b->IsActiveAndEnabled() && b->_enabledCalled) ListForUpdates(*b);
        }
    }
}

void Engine::ListForUpdates(Behaviour& b) {
    if (b._updateIndex >= 0) return;
    b._updateIndex = static_cast<int32_t>(_updateList.size());
    _updateList.push_back(&b);
}

void Engine::UnlistForUpdates(Behaviour& b) {
    if (b._updateIndex < 0) return;
    _updateList[b._updateIndex] = nullptr;
    b._updateIndex = -1;
    ++_updateHoles;
}

size_t Engine::UpdateListSize() const { return _updateList.size() - _updateHoles; }

void Engine::CompactUpdateList() {
    if (_updateHoles == 0) return;
    size_t w = 0;
    for (size_t r = 0; r < _updateList.size(); ++r) {
        if (Behaviour* b = _updateList[r]) {
            b->_updateIndex = static_cast<int32_t>(w);
            _updateList[w++] = b;
        }
    }
    _updateList.resize(w);
    _updateHoles = 0;
}

void Engine::QueueDestroy(Object* object, float delay) {
    _destroyQueue.push_back({Ref<Object>(object), _time.time + std::max(0.0f, delay)});
}

void Engine::RunDeferredDestroy() {
    if (_destroyQueue.empty()) return;
    // Destruction callbacks may queue more; those wait for the next pass.
    auto queue = std::move(_destroyQueue);
    _destroyQueue.clear();
    for (auto& req : queue) {
        if (req.at > _time.time + 1e-6) {  // delays arrive as floats
            _destroyQueue.push_back(req);
            continue;
        }
        if (Object* o = req.object.Get()) DestroyImmediate(o);
    }
}

}  // namespace engine
