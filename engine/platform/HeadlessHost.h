#pragma once
#include "engine/core/Engine.h"
#include "engine/platform/HostOptions.h"
#include "engine/platform/SettingsStore.h"

#include <functional>
#include <memory>
#include <vector>

namespace engine {

/// Runs the frame loop without a window: fixed frame time, fixed seed, scripted pointer input.
/// Tests drive it in-process; the program drives it from its options.
class HeadlessHost {
public:
    explicit HeadlessHost(const HostOptions& options = {});
    ~HeadlessHost();

    Engine& GetEngine() { return *_engine; }
    /// The settings store the game reads and writes (opened in the data folder; in memory on failure).
    SettingsStore& Settings() { return *_settings; }
    const HostOptions& Options() const { return _options; }

    /// Scripted input, in host time (seconds since the first frame began).
    void SetScript(std::vector<ScriptedPointer> events);
    /// Queues a pointer event for the next frame.
    void Press(float x, float y);
    void Move(float x, float y);
    void Release(float x, float y);

    /// Runs one frame of the fixed frame time.
    void Step();
    /// Runs frames until the count, or until the host time has passed the seconds, or a quit.
    void RunFrames(int64_t count);
    void RunSeconds(double seconds);
    /// Runs as the options say (frames, seconds, or until the game quits); returns the exit code.
    int Run();
    /// Host time: frames run times the frame time.
    double HostTime() const { return static_cast<double>(_framesRun) * _options.FrameTime; }
    int64_t FramesRun() const { return _framesRun; }

    /// Processor time this thread spent inside the last engine frame, for frame statistics.
    double LastFrameCpuSeconds() const { return _lastFrameCpu; }

    /// Called after each frame (statistics, screenshots).
    std::function<void(HeadlessHost&)> AfterFrame;

private:
    void FeedScript();

    HostOptions _options;
    std::unique_ptr<SettingsStore> _settings;
    std::unique_ptr<Engine> _engine;
    std::vector<ScriptedPointer> _script;
    size_t _nextScripted = 0;
    int64_t _framesRun = 0;
    double _lastFrameCpu = 0.0;
};

/// The settings store of the running host (null before one starts).
SettingsStore* CurrentSettings();
/// Makes a store the one CurrentSettings returns (hosts call this; null clears it).
void SetCurrentSettings(SettingsStore* store);

}  // namespace engine
