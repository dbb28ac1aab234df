#include "engine/platform/HeadlessHost.h"

#include "engine/core/CpuClock.h"

#include "engine/input/Input.h"
#include "engine/platform/SystemInfo.h"
#include "engine/render/Screen.h"

#include <chrono>

namespace engine {

namespace {
SettingsStore* g_settings = nullptr;
constexpr double kScriptSlack = 1e-9;
}  // namespace

SettingsStore* CurrentSettings() { return g_settings; }
void SetCurrentSettings(SettingsStore* store) { g_settings = store; }

HeadlessHost::HeadlessHost(const HostOptions& options) : _options(options) {
    Log::SetMinLevel(options.MinLogLevel);
    _settings = std::make_unique<SettingsStore>();
    _settings->Open(SystemInfo::DataFolder(options.DataDir));
    g_settings = _settings.get();
    EngineConfig config;
    config.Seed = options.Seed;
    config.Headless = true;
    _engine = std::make_unique<Engine>(config);
    // The virtual screen: what input positions, cameras and the interface all measure against.
    const int width = options.Width.value_or(750), height = options.Height.value_or(1334);
    Input::Get().SetScreenSize(width, height);
    Screen::SetSize(width, height);
}

HeadlessHost::~HeadlessHost() {
    // The engine goes first, so that code running in its teardown can still reach the store
    // through CurrentSettings.
    _engine.reset();
    // A store that someone else has made current since then is left in place.
    if (g_settings == _settings.get()) g_settings = nullptr;
}

void HeadlessHost::SetScript(std::vector<ScriptedPointer> events) {
    _script = std::move(events);
    _nextScripted = 0;
}

void HeadlessHost::Press(float x, float y) { Input::Get().Push({PointerAction::Down, {x, y}, -1}); }
void HeadlessHost::Move(float x, float y) { Input::Get().Push({PointerAction::Move, {x, y}, -1}); }
void HeadlessHost::Release(float x, float y) { Input::Get().Push({PointerAction::Up, {x, y}, -1}); }

void HeadlessHost::FeedScript() {
    // Events due by the end of the coming frame reach that frame.
    double frameEnd = static_cast<double>(_framesRun + 1) * _options.FrameTime;
    // Stops at the first event not yet due, so the script must be in time order: a late event
    // holds back those behind it.
    while (_nextScripted < _script.size() && _script[_nextScripted].time <= frameEnd + kScriptSlack) {
        const ScriptedPointer& s = _script[_nextScripted++];
        Input::Get().Push({s.action, {s.x, s.y}, -1});
    }
}

void HeadlessHost::Step() {
    FeedScript();
    const double start = ThreadCpuSeconds();
    _engine->Frame(_options.FrameTime);
    // Taken before AfterFrame, so the callback's own work is not counted.
    _lastFrameCpu = ThreadCpuSeconds() - start;
    ++_framesRun;
    if (AfterFrame) AfterFrame(*this);
}

void HeadlessHost::RunFrames(int64_t count) {
    for (int64_t i = 0; i < count && !_engine->QuitRequested(); ++i) Step();
}

void HeadlessHost::RunSeconds(double seconds) {
    // Counts from the present host time. From 0 with frames of 0.25 s, one second takes four
    // steps; the slack keeps rounding from adding a fifth.
    double end = HostTime() + seconds;
    while (HostTime() + kScriptSlack < end && !_engine->QuitRequested()) Step();
}

int HeadlessHost::Run() {
    // A frame count wins when both limits are given.
    if (_options.Frames) RunFrames(*_options.Frames);
    else if (_options.Seconds) RunSeconds(*_options.Seconds);
    else
        while (!_engine->QuitRequested()) Step();
    return 0;
}

}  // namespace engine
