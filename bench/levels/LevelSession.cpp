#include "bench/levels/LevelSession.h"

#include "game/data/GameDataAdapter.h"
#include "game/level/GameMgr.h"
#include "game/play/Ball.h"
#include "game/play/BallMgr.h"
#include "game/world/RegionMgr.h"

#include "engine/assets/AssetSystem.h"
#include "engine/core/StartupHooks.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/SettingsStore.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Screen.h"
#include "engine/ui/UIRenderer.h"

#include <epoxy/gl.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>

namespace {

// An empty variable counts as unset, so both cases fall back to the compiled-in path.
std::string AssetsRoot() {
    const char* env = std::getenv("GLUESORT_ASSETS");
    return env != nullptr && env[0] != '\0' ? env : GLUESORT_BENCH_ASSETS;
}

}  // namespace

LevelSession::LevelSession(int level, int width, int height)
    : _gl(engine::GLContext::CreateOffscreen()),
      _store(AssetsRoot()),
      _dataDir(std::filesystem::temp_directory_path() /
               ("gluesort-level-session-" + std::to_string(level) + "-" + std::to_string(::getpid()))) {
    // Stored settings left by an earlier process with the same id would otherwise leak into this
    // run.
    std::filesystem::remove_all(_dataDir);
    engine::AssetStore::SetCurrent(&_store);
    engine::HostOptions o;
    o.Headless = true;
    o.DataDir = _dataDir.string();
    o.Width = width;
    o.Height = height;
    _host = std::make_unique<engine::HeadlessHost>(o);
    // Written before the first scene is requested, so the level is already stored when the game
    // starts.
    _host->Settings().SetInt(GameDataAdapter::KeyLevel, level);
    // Read back from Input, so that the screen and the render target share the coordinates the
    // presses are computed in.
    const glm::ivec2 size = engine::Input::ScreenSize();
    engine::Screen::SetSize(size.x, size.y);
    engine::Engine& e = _host->GetEngine();
    if (_gl) {
        _renderer = &e.AddSystem<engine::RenderSystem>(_gl->Flavour());
        _target = std::make_unique<engine::RenderTarget>(size.x, size.y);
    }
    e.AddSystem<engine::AssetSystem>(e, _store);
    if (_gl) _ui = &e.AddSystem<engine::UIRenderer>(_gl->Flavour());
    engine::RunStartupHooks();
    e.Scenes().LoadSceneAsync(_store.Settings().FirstScene, engine::LoadSceneMode::Single);
}

// The order matters: the target and the host go while the GL context and the current asset store
// still exist, and the data directory goes once the host that was given it is gone.
LevelSession::~LevelSession() {
    _target.reset();
    _host.reset();
    engine::AssetStore::SetCurrent(nullptr);
    std::filesystem::remove_all(_dataDir);
}

// Found, not asked of the singletons: asking would make a manager before its scene has loaded.
GameState LevelSession::State() const {
    GameMgr* game = engine::FindObjectOfType<GameMgr>();
    return game ? game->CurGameState() : GameState::None;
}

// The limit is host time, not wall time. The state is tested before each step, so a state already
// reached costs no frame, and the last test catches one reached by the final step.
bool LevelSession::RunUntil(GameState state, double seconds) {
    const double end = _host->HostTime() + seconds;
    while (_host->HostTime() < end) {
        if (State() == state) return true;
        _host->Step();
    }
    return State() == state;
}

bool LevelSession::Load() {
    if (!RunUntil(GameState::LevelStart, 5.0)) return false;
    _host->RunSeconds(2.5);  // loaded, spawned in batches, and settled
    return engine::FindObjectOfType<BallMgr>() != nullptr;
}

bool LevelSession::Play() {
    const glm::ivec2 size = engine::Input::ScreenSize();
    _host->Press(size.x * 0.5f, size.y * 0.5f);
    // Gives the game one frame with the finger down before it lifts.
    _host->Step();
    _host->Release(size.x * 0.5f, size.y * 0.5f);
    return RunUntil(GameState::LevelPlaying, 1.0);
}

void LevelSession::HoldOverTheBalls() {
    const glm::ivec2 size = engine::Input::ScreenSize();
    glm::vec2 at(size.x * 0.5f, size.y * 0.5f);
    _host->Press(at.x, at.y);
    _host->Step();
    // A few frames of drag to the right: the bead moves with the finger's offsets.
    for (int i = 0; i < 12; ++i) {
        // Twelve moves of 0.012 add up to 0.144 of the width: on a 750 wide screen 9 pixels a
        // frame, from 375 to 483. No release follows.
        at.x += size.x * 0.012f;
        _host->Move(at.x, at.y);
        _host->Step();
    }
}

void LevelSession::CarryEveryBallHome() {
    BallMgr* roster = engine::FindObjectOfType<BallMgr>();
    RegionMgr* regions = engine::FindObjectOfType<RegionMgr>();
    if (!roster || !regions) return;
    for (const auto& ball : roster->Balls()) {
        // The spawn points of the other kind lie over this ball's own region.
        const BallType other = ball->BallType() == BallType::Left ? BallType::Right : BallType::Left;
        ball->GetTransform()->SetPosition(regions->GetPos(other));
        // Clears the speed from before the move, which could carry the ball back out of its
        // region.
        if (engine::Rigidbody* body = ball->Rigidbody()) body->SetVelocity({0, 0, 0});
    }
}

bool LevelSession::WinUntilPouring() {
    CarryEveryBallHome();
    return RunUntil(GameState::Freez, 6.0);
}

// Runs no frame itself; the finger stays down through the frames the caller steps next.
void LevelSession::HoldFinger() {
    const glm::ivec2 size = engine::Input::ScreenSize();
    _host->Press(size.x * 0.5f, size.y * 0.6f);
}

LevelSession::Frame LevelSession::DrawFrame() {
    Frame f;
    if (!Valid()) return f;
    glFinish();  // the previous frame's rasterisation is not this frame's CPU cost
    const auto start = std::chrono::steady_clock::now();
    _host->Step();
    _renderer->RenderFrame(_target->Framebuffer());
    // Read without another glFinish, so GPU work still pending after submission is not waited for.
    f.cpuMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    f.drawCalls = _renderer->LastFrameStats().DrawCalls + (_ui ? _ui->LastDrawCalls() : 0);
    return f;
}

engine::Pixels LevelSession::Capture() { return Valid() ? _renderer->CaptureScreen() : engine::Pixels{}; }
