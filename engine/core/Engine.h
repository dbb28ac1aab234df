#pragma once
#include "engine/core/EngineConstants.h"
#include "engine/core/Random.h"
#include "engine/core/Routine.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace engine {

class Behaviour;
class Component;

/// A module that plugs into the frame loop (physics, tweens, UI events, renderer, audio, ...).
/// Each hook is called at its point of the frame, systems in the order they were added.
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    /// 1. Start of the frame, its clocks set: gather input, advance what runs on real time (sound).
    virtual void OnFrameStart() {}
    /// 2. Complete asynchronous work that is ready (after scene loads).
    virtual void OnAsyncLoads() {}
    /// 4. One physics step of the given length (after FixedUpdate and step routines), then contacts.
    virtual void OnPhysicsStep(float) {}
    /// 6. Advance by the frame's scaled time.
    virtual void OnTweens(float) {}
    /// 7. After LateUpdate: deliver interface events.
    virtual void OnEventSystem() {}
    /// 8. Draw.
    virtual void OnRender() {}
    /// 9. After deferred destruction.
    virtual void OnEndOfFrame() {}
    /// Before the scenes are torn down at shutdown.
    virtual void OnShutdown() {}
};

/// Settings an engine starts with.
struct EngineConfig {
    uint64_t Seed = 1;
    float FixedDeltaTime = kDefaultFixedStep;
    float MaximumDeltaTime = 1.0f / 3.0f;
    bool Headless = true;
};

/// Wall seconds the frames have spent so far, in all and in the physics steps and drawing (for
/// benchmarks and the debug figures; what is neither is the game's own code and the rest of the loop).
struct FrameTimes {
    double total = 0.0;
    double physics = 0.0;  // the physics systems' steps
    double render = 0.0;   // drawing
};

/// The running engine: scenes, clocks, routines, systems and the frame loop. One is current at a time.
class Engine {
public:
    explicit Engine(const EngineConfig& config = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    /// The current engine; asserts when there is none.
    static Engine& Current();
    static Engine* CurrentOrNull();

    /// Runs one frame of the given real length, in the order of the frame loop.
    void Frame(double realDeltaSeconds);
    /// Wall time spent in frames since the engine began.
    const FrameTimes& Times() const { return _times; }
    /// Asks the host to stop after this frame.
    void Quit() { _quitRequested = true; }
    bool QuitRequested() const { return _quitRequested; }
    /// Raised when the engine shuts down; late callers can check it.
    bool IsQuitting() const { return _quitting; }
    bool IsHeadless() const { return _config.Headless; }

    SceneManager& Scenes() { return _scenes; }
    TimeState& Clock() { return _time; }
    RoutineScheduler& Routines() { return _routines; }
    Random& Rng() { return _random; }

    /// Adds a system; it lives as long as the engine.
    template <class T, class... A>
    T& AddSystem(A&&... args) {
        auto s = std::make_unique<T>(std::forward<A>(args)...);
        T& ref = *s;
        _systemIndex[std::type_index(typeid(T))] = s.get();
        _systems.push_back(std::move(s));
        return ref;
    }
    template <class T>
    T* GetSystem() const {
        auto it = _systemIndex.find(std::type_index(typeid(T)));
        return it == _systemIndex.end() ? nullptr : static_cast<T*>(it->second);
    }
    template <class T>
    T& GetOrAddSystem() {
        if (T* s = GetSystem<T>()) return *s;
        return AddSystem<T>();
    }

    /// Queues destruction at the end of the frame (looked up again then; queuing twice is harmless).
    void QueueDestroy(Object* object, float delay);
    /// Lifecycle bookkeeping used by GameObject and Behaviour.
    void QueueStart(Behaviour& b);
    void ListForUpdates(Behaviour& b);
    void UnlistForUpdates(Behaviour& b);
    /// Number of behaviours currently receiving updates.
    size_t UpdateListSize() const;

private:
    template <class Fn>
    void ForEachSystem(Fn&& fn);
    void RunPendingStarts();
    void RunFixedStep();
    void RunDeferredDestroy();
    void CompactUpdateList();
    void Shutdown();

    EngineConfig _config;
    TimeState _time;
    SceneManager _scenes;
    RoutineScheduler _routines;
    Random _random;
    std::vector<std::unique_ptr<EngineSystem>> _systems;
    std::unordered_map<std::type_index, EngineSystem*> _systemIndex;

    std::vector<Behaviour*> _updateList;
    size_t _updateHoles = 0;
    std::vector<Ref<Behaviour>> _startQueue;
    struct DestroyRequest {
        Ref<Object> object;
        double at;
    };
    std::vector<DestroyRequest> _destroyQueue;
    double _startWall = 0.0;
    FrameTimes _times;
    bool _quitRequested = false;
    bool _quitting = false;
    Engine* _previous = nullptr;
};

}  // namespace engine
