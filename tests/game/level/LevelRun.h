#pragma once
// A headless run of the real game: the store's first scene, the flow controller starting the
// levels from the real level scenes, and helpers to arrange the board and script the pointer.
#include "support/BallSorting.h"
#include "support/PanelPointing.h"
#include "support/TempDir.h"

#include "helpers/HelperFunc.h"
#include "level/GameMgr.h"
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
#include "engine/core/Time.h"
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

namespace level {

inline std::string StoreRoot() {
    const char* env = std::getenv("GLUESORT_ASSETS");
    return env ? env : "assets";
}

/// How a run is set up, beyond a fresh data folder and the design screen.
struct RunSetup {
    std::map<std::string, int> stored;  // switches stored before the game starts (the level, ...)
    std::string dataDir;                // the settings folder; a fresh temporary one when empty
    std::string storeRoot = StoreRoot();
    std::optional<glm::ivec2> screen;  // the window's size in pixels (the design 750 x 1334 otherwise)
    bool drawn = false;                // draws every frame offscreen, as the program does for pictures
};

class LevelRun {
public:
    /// storedLevel, when given, is written as the player's level before the game loads it.
    /// screen, when given, is the window's size in pixels (the design screen 750 x 1334 otherwise).
    explicit LevelRun(std::optional<int> storedLevel = std::nullopt, std::string storeRoot = StoreRoot(),
                      std::optional<glm::ivec2> screen = std::nullopt)
        : LevelRun(Setup(storedLevel, std::move(storeRoot), screen)) {}
    explicit LevelRun(const RunSetup& setup) : _store(setup.storeRoot) {
        engine::AssetStore::SetCurrent(&_store);
        // Made first, so that it outlives the renderer inside the host's engine.
        if (setup.drawn) _gl = engine::GLContext::CreateOffscreen();
        engine::HostOptions o;
        o.Headless = true;
        o.DataDir = setup.dataDir.empty() ? _data.Root() : setup.dataDir;
        if (setup.screen) {
            o.Width = setup.screen->x;
            o.Height = setup.screen->y;
        }
        _host = std::make_unique<engine::HeadlessHost>(o);
        for (const auto& [key, value] : setup.stored) _host->Settings().SetInt(key, value);
        engine::Engine& e = _host->GetEngine();
        e.AddSystem<engine::AssetSystem>(e, _store);
        if (_gl) {
            e.AddSystem<engine::RenderSystem>(_gl->Flavour());
            e.AddSystem<engine::UIRenderer>(_gl->Flavour());
        }
        engine::RunStartupHooks();
    }
    ~LevelRun() {
        _host.reset();
        _gl.reset();
        engine::AssetStore::SetCurrent(nullptr);
    }

    /// Whether the run draws: a GL context could be had for a drawn run.
    bool Drawing() const { return _gl != nullptr; }
    /// The screen as drawn now (nothing when the run does not draw).
    engine::Pixels Capture() {
        engine::RenderSystem* render = GetEngine().GetSystem<engine::RenderSystem>();
        return render ? render->CaptureScreen() : engine::Pixels{};
    }

    engine::HeadlessHost& Host() { return *_host; }
    engine::Engine& GetEngine() { return _host->GetEngine(); }
    GameMgr* Game() { return GameMgr::Instance(); }
    GameState State() { return Game() ? Game()->CurGameState() : GameState::None; }
    int64_t Frame() const { return _host->FramesRun(); }

    /// Loads the first scene as the program does.
    void LoadMain() {
        GetEngine().Scenes().LoadSceneAsync(_store.Settings().FirstScene, engine::LoadSceneMode::Single);
        _host->Step();
    }
    /// Loads the first scene and runs until a level has been set up (its balls all spawned).
    bool StartGame() {
        LoadMain();
        return RunUntilLevelReady();
    }
    /// Runs until a level scene has been loaded (not one on its way out) and its balls are spawned.
    bool RunUntilLevelReady(double maxSeconds = 5.0) {
        return RunUntil([this] { return State() == GameState::LevelStart && AllSpawned(); }, maxSeconds);
    }
    bool AllSpawned() {
        BallMgr* roster = FindObjectInLevel<BallMgr>();
        if (!roster || roster->BallDataItems().empty()) return false;
        if (!LevelScene() || roster->GetGameObject()->GetScene() != LevelScene()) return false;
        for (const BallDataItem& row : roster->BallDataItems())
            if (roster->OriginCount(row.BallType) < row.BallCount + 1) return false;
        return true;
    }

    /// Runs frames of the host's frame time until the condition holds or the time is up.
    bool RunUntil(const std::function<bool()>& done, double maxSeconds) {
        const double end = _host->HostTime() + maxSeconds;
        while (!done()) {
            if (_host->HostTime() >= end) return false;
            _host->Step();
        }
        return true;
    }
    void RunSeconds(double seconds) { _host->RunSeconds(seconds); }
    void Steps(int n) {
        for (int i = 0; i < n; ++i) _host->Step();
    }

    // ---- the pointer, as a player's finger -------------------------------------------------

    /// Where an interface element shows on the screen (its pivot, through the interface camera).
    glm::vec2 ScreenPointOf(engine::GameObject* element) { return ScreenPointOfElement(element); }
    UIBase* Panel(const char* name) { return UIManager::Instance() ? UIManager::Instance()->GetPanelTrans(name) : nullptr; }
    bool PanelOpen(const char* name) {
        UIBase* p = Panel(name);
        return p && p->GetGameObject()->ActiveSelf();
    }
    /// The object at path below an open panel, or null.
    engine::GameObject* PanelPart(const char* panel, const char* path) { return PanelPartOf(panel, path); }
    /// A finger lands and lifts one frame later.
    void Tap(glm::vec2 at) { TapOn(*_host, at); }
    void TapPanel(const char* panel, const char* path) { Tap(ScreenPointOf(PanelPart(panel, path))); }
    /// The start panel's play: the level panel opens and the level is played.
    bool Play() {
        TapPanel("UIStartPanel", "Active/StartBg");
        return State() == GameState::LevelPlaying;
    }
    /// Screen pixels that move the bead by a world offset along x and z (the drag's own scaling).
    glm::vec2 BeadDrag(glm::vec2 worldXZ) {
        const float speed = Bead::Instance()->MoveSpeed();
        return {worldXZ.x / speed, worldXZ.y / (speed * 1.2f)};
    }
    /// A finger held down at from, moved in even steps, one a frame, to from + by.
    void Drag(glm::vec2 from, glm::vec2 by, int frames) {
        for (int i = 1; i <= frames; ++i) {
            const glm::vec2 p = from + by * (static_cast<float>(i) / static_cast<float>(frames));
            _host->Move(p.x, p.y);
            _host->Step();
        }
    }

    /// The component in a loaded level scene (not the first scene), without making one.
    template <class T>
    T* FindObjectInLevel() {
        for (T* t : engine::FindObjectsOfType<T>()) return t;
        return nullptr;
    }
    engine::Scene* LevelScene() {
        for (engine::Scene* s : GetEngine().Scenes().LoadedScenes())
            if (s->Name().rfind("Level_", 0) == 0) return s;
        return nullptr;
    }

    /// Puts every ball on the region of its own kind, resting just above it.
    void SortAllBalls() { SortBallsOntoTheirRegions(*BallMgr::Instance()); }

private:
    static RunSetup Setup(std::optional<int> storedLevel, std::string storeRoot, std::optional<glm::ivec2> screen) {
        RunSetup setup;
        if (storedLevel) setup.stored["KeyLevel"] = *storedLevel;
        setup.storeRoot = std::move(storeRoot);
        setup.screen = screen;
        return setup;
    }

    TempDir _data;
    engine::AssetStore _store;
    std::unique_ptr<engine::GLContext> _gl;
    std::unique_ptr<engine::HeadlessHost> _host;
};

}  // namespace level
