#pragma once
#include "bot/Autoplayer.h"
#include "bot/DebugOverlay.h"

#include "engine/platform/HostOptions.h"
#include "engine/platform/InputRecorder.h"

#include <cstdint>
#include <memory>
#include <string>

namespace engine {
class Engine;
}

namespace bot {

/// What a run adds around the game, the same under either host: the autoplayer when asked for,
/// the recording of the pointer input, and the state hash at the frames asked for and at the end.
class Session {
public:
    explicit Session(const engine::HostOptions& options);

    /// Before the game starts: opens the record file. False with a message when it cannot be written.
    bool Prepare(std::string& error);
    /// Once the host has its engine: the recorder takes the input; clock gives the script time
    /// of the frame the next event reaches.
    void Attach(std::function<double()> clock);
    /// After each frame: the overlay takes the frame's figures, the autoplayer plays, hashes are
    /// printed, and the run ends once the autoplayer is done.
    void AfterFrame(engine::Engine& engine, int64_t framesRun, double gameTime, double frameCpuSeconds);
    /// A key went down in the window (SDL's key name): F3 shows or hides the debug overlay.
    void KeyDown(const std::string& key);
    /// At the end: closes the record and prints the hash and the autoplayer's account with --stats,
    /// with the first frame that took a press (and the real time it ended at, for timing a whole
    /// process from outside) and the process's peak resident memory.
    /// The exit code: the host's, or 1 when the autoplayer gave up or the record was cut short.
    int Finish(int code);

    const Autoplayer* Player() const { return _player.get(); }

private:
    engine::HostOptions _options;
    std::unique_ptr<Autoplayer> _player;
    engine::InputRecorder _recorder;
    std::unique_ptr<DebugOverlay> _overlay;
    double _lastGameTime = 0.0;
    // With --stats: the first frame whose start panel takes a press, and the real time it ended at.
    int64_t _interactiveFrame = -1;
    double _interactiveAt = 0.0;
};

}  // namespace bot
