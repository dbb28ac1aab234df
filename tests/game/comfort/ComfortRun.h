#pragma once
// A headless run of the real game from its first scene, with the comfort options set in its
// data folder beforehand, and helpers that play it as a finger would.
#include "support/BallSorting.h"
#include "support/PanelPointing.h"
#include "support/TempDir.h"

#include "data/ComfortSettings.h"
#include "flow/GameMgr.h"
#include "helpers/HelperFunc.h"
#include "play/Ball.h"
#include "play/BallMgr.h"
#include "play/Bead.h"
#include "ui/UIBase.h"
#include "ui/UIManager.h"
#include "world/Region.h"
#include "world/RegionMgr.h"

#include "engine/assets/AssetStore.h"
#include "engine/assets/AssetSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/StartupHooks.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/HeadlessHost.h"
#include "engine/render/Camera.h"
#include "engine/render/GLContext.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/UIRenderer.h"

#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace comfort {

inline std::string StoreRoot() {
    const char* env = std::getenv("GLUESORT_ASSETS");
    return env ? env : "assets";
}

/// Switches stored before the game starts (the comfort keys, the player's level, ...).
using StoredInts = std::map<std::string, int>;

class ComfortRun {
public:
    /// With a screen given, the run draws (offscreen) on a screen of that many pixels, as the
    /// program does when it takes pictures; Drawing() says whether a GL context could be had.
    explicit ComfortRun(const StoredInts& stored = {}, const std::string& dataDir = {},
                        std::optional<glm::ivec2> screen = std::nullopt)
        : _store(StoreRoot()) {
        engine::AssetStore::SetCurrent(&_store);
        // Made first, so that it outlives the renderer inside the host's engine.
        if (screen) _gl = engine::GLContext::CreateOffscreen();
        engine::HostOptions o;
        o.Headless = true;
        o.DataDir = dataDir.empty() ? _data.Root() : dataDir;
        if (screen) {
            o.Width = screen->x;
            o.Height = screen->y;
        }
        _host = std::make_unique<engine::HeadlessHost>(o);
        for (const auto& [key, value] : stored) _host->Settings().SetInt(key, value);
        engine::Engine& e = _host->GetEngine();
        e.AddSystem<engine::AssetSystem>(e, _store);
        if (_gl) {
            e.AddSystem<engine::RenderSystem>(_gl->Flavour());
            e.AddSystem<engine::UIRenderer>(_gl->Flavour());
        }
        engine::RunStartupHooks();
    }
    ~ComfortRun() {
        _host.reset();
        _gl.reset();
        engine::AssetStore::SetCurrent(nullptr);
    }
    bool Drawing() const { return _gl != nullptr; }
    /// The screen as drawn now.
    engine::Pixels Capture() {
        engine::RenderSystem* render = _host->GetEngine().GetSystem<engine::RenderSystem>();
        return render ? render->CaptureScreen() : engine::Pixels{};
    }

    engine::HeadlessHost& Host() { return *_host; }
    GameMgr* Game() { return GameMgr::Instance(); }
    GameState State() { return Game() ? Game()->CurGameState() : GameState::None; }
    int64_t Frame() const { return _host->FramesRun(); }

    /// Loads the first scene and runs until the level's balls are all spawned.
    bool StartGame() {
        _host->GetEngine().Scenes().LoadSceneAsync(_store.Settings().FirstScene, engine::LoadSceneMode::Single);
        _host->Step();
        return RunUntilLevelReady();
    }
    bool RunUntilLevelReady(double maxSeconds = 5.0) {
        return RunUntil([this] { return State() == GameState::LevelStart && AllSpawned(); }, maxSeconds);
    }
    bool AllSpawned() {
        BallMgr* roster = LevelRoster();
        if (!roster || roster->BallDataItems().empty()) return false;
        for (const BallDataItem& row : roster->BallDataItems())
            if (roster->OriginCount(row.BallType) < row.BallCount + 1) return false;
        return true;
    }
    /// The level's roster, without making one between levels.
    BallMgr* LevelRoster() {
        for (BallMgr* r : engine::FindObjectsOfType<BallMgr>())
            if (r->GetGameObject()->GetScene() && r->GetGameObject()->GetScene()->Name().rfind("Level_", 0) == 0) return r;
        return nullptr;
    }
    bool RunUntil(const std::function<bool()>& done, double maxSeconds) {
        const double end = _host->HostTime() + maxSeconds;
        while (!done()) {
            if (_host->HostTime() >= end) return false;
            _host->Step();
        }
        return true;
    }
    void Steps(int n) {
        for (int i = 0; i < n; ++i) _host->Step();
    }

    /// Where an interface element shows on the screen.
    glm::vec2 ScreenPointOf(engine::GameObject* element) { return ScreenPointOfElement(element); }
    UIBase* Panel(const char* name) { return UIManager::Instance() ? UIManager::Instance()->GetPanelTrans(name) : nullptr; }
    bool PanelOpen(const char* name) {
        UIBase* p = Panel(name);
        return p && p->GetGameObject()->ActiveSelf();
    }
    engine::GameObject* PanelPart(const char* panel, const char* path) { return PanelPartOf(panel, path); }
    /// A finger lands and lifts one frame later.
    void Tap(glm::vec2 at) { TapOn(*_host, at); }
    void TapPanel(const char* panel, const char* path) { Tap(ScreenPointOf(PanelPart(panel, path))); }
    /// Taps a panel's comfort button and waits for the sheet (its template loads at a later frame).
    bool OpenSheetFrom(const char* panel) {
        TapPanel(panel, "Active/Comfort");
        return RunUntil([this] { return PanelOpen("UIComfortSheet"); }, 1.0);
    }
    /// The start panel's play.
    bool Play() {
        TapPanel("UIStartPanel", "Active/StartBg");
        return State() == GameState::LevelPlaying;
    }
    /// Puts every ball on the region of its own kind, resting just above it.
    void SortAllBalls() { SortBallsOntoTheirRegions(*LevelRoster()); }

private:
    TempDir _data;
    engine::AssetStore _store;
    std::unique_ptr<engine::GLContext> _gl;
    std::unique_ptr<engine::HeadlessHost> _host;
};

}  // namespace comfort
