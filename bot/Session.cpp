#include "bot/Session.h"

#include "bot/SceneReader.h"
#include "bot/StateHash.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"

#include <ctime>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>

namespace bot {

namespace {
// The kernel's high-water mark of this process's resident memory, in MiB.
double PeakResidentMiB() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    return 0.0;
}
}  // namespace

Session::Session(const engine::HostOptions& options) : _options(options) {}

bool Session::Prepare(std::string& error) {
    if (_options.RecordFile.empty()) return true;
    return _recorder.Open(_options.RecordFile, _options.Seed, _options.FrameTime, error);
}

void Session::Attach(std::function<double()> clock) {
    // The autoplayer below pushes into this same Input, so its presses go where the recorder is
    // attached.
    if (_recorder.IsOpen()) _recorder.Attach(engine::Input::Get(), std::move(clock));
    if (_options.Autoplay.empty()) return;
    Autoplayer::Settings settings;
    ParseAutoplayMode(_options.Autoplay, settings.mode);
    // No level count given becomes 0, which the autoplayer's settings define as playing on for
    // ever.
    settings.levels = _options.Levels.value_or(0);
    settings.levelBudget = _options.LevelBudget;
    _player = std::make_unique<Autoplayer>(settings, [](const engine::PointerInput& e) { engine::Input::Get().Push(e); });
    _player->OnLevelEnd = [](const LevelOutcome& o) {
        std::printf("autoplay: level %d (Level_%d) %s after %.2f s of game time\n", o.realLevel, o.sceneLevel,
                    o.won ? "won" : "lost", o.seconds);
        std::fflush(stdout);
    };
}

void Session::KeyDown(const std::string& key) {
    if (key != "F3") return;
    if (!_overlay) _overlay = std::make_unique<DebugOverlay>();
    _overlay->Toggle();
}

void Session::AfterFrame(engine::Engine& engine, int64_t framesRun, double gameTime, double frameCpuSeconds) {
    if (_options.DebugOverlay && !_overlay) {
        _overlay = std::make_unique<DebugOverlay>();
        _overlay->SetShown(true);
    }
    if (_overlay) _overlay->AfterFrame(gameTime - _lastGameTime, frameCpuSeconds);
    _lastGameTime = gameTime;
    if (_options.Stats && _interactiveFrame < 0) {
        SceneReader scene;
        UIBase* start = scene.OpenPanel("UIStartPanel");
        if (start && SceneReader::PressPoint(SceneReader::Child(start, "Active"))) {
            _interactiveFrame = framesRun;
            timespec now{};
            clock_gettime(CLOCK_REALTIME, &now);
            _interactiveAt = static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
        }
    }
    if (std::find(_options.HashFrames.begin(), _options.HashFrames.end(), framesRun) != _options.HashFrames.end()) {
        std::printf("state hash at frame %lld: %016llx\n", static_cast<long long>(framesRun),
                    static_cast<unsigned long long>(StateHash()));
        std::fflush(stdout);
    }
    if (!_player) return;
    _player->Tick(gameTime);
    if (_player->Finished()) engine.Quit();
}

int Session::Finish(int code) {
    _overlay.reset();
    if (_recorder.IsOpen() && !_recorder.Close()) {
        engine::Log::Error("--record: could not write all of {}", _options.RecordFile);
        if (code == 0) code = 1;
    }
    if (_player && _player->GaveUp()) {
        std::fprintf(stderr, "autoplay: gave up at %s\n", _player->Problem().c_str());
        if (code == 0) code = 1;
    }
    if (_options.Stats) {
        if (_player) {
            int won = 0;
            for (const LevelOutcome& o : _player->Outcomes()) won += o.won ? 1 : 0;
            std::printf("autoplay levels: %zu played, %d won\n", _player->Outcomes().size(), won);
        }
        std::printf("state hash: %016llx\n", static_cast<unsigned long long>(StateHash()));
        if (_interactiveFrame >= 0)
            std::printf("first frame that takes a press: %lld, ended at %.6f s real time\n",
                        static_cast<long long>(_interactiveFrame), _interactiveAt);
        std::printf("peak resident memory: %.1f MiB\n", PeakResidentMiB());
        std::fflush(stdout);
    }
    return code;
}

}  // namespace bot
