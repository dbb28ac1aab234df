#pragma once
// The whole game on the headless host, from the store's first scene, with a finger that presses
// interface elements by their path and the panels' parts looked up by path.
#include "flow/EventManager.h"
#include "flow/GameEvents.h"
#include "level/GameMgr.h"
#include "ui/UIBase.h"
#include "ui/UIManager.h"

#include "engine/assets/AssetStore.h"
#include "engine/assets/AssetSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/platform/HeadlessHost.h"
#include "engine/platform/SettingsStore.h"
#include "engine/render/Camera.h"
#include "engine/render/GLContext.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIRenderer.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace gameui {

inline std::string StoreRoot() {
    const char* env = std::getenv("GLUESORT_ASSETS");
    return env ? env : "assets";
}

/// Every UISwitchColor the level panel publishes, in order.
struct KindJournal : Tool::IEventListener<UISwitchColor> {
    std::vector<BallType> kinds;
    KindJournal() { Tool::EventRegister::EventStartListening<UISwitchColor>(this); }
    ~KindJournal() override { Tool::EventRegister::EventStopListening<UISwitchColor>(this); }
    void OnEvent(UISwitchColor e) override { kinds.push_back(e.BallType); }
};

/// The game on a screen of the given size, with its settings in a folder of its own that outlives
/// one run when asked (to restart the game on the same settings).
class Game {
public:
    /// With draw, the game also draws offscreen so that Picture can write what the screen shows.
    explicit Game(const std::filesystem::path& dataDir, int width = 750, int height = 1334, bool draw = false)
        : _store(StoreRoot()) {
        if (draw) _gl = engine::GLContext::CreateOffscreen();
        engine::AssetStore::SetCurrent(&_store);
        engine::HostOptions o;
        o.Headless = true;
        o.DataDir = dataDir.string();
        o.Width = width;
        o.Height = height;
        _host = std::make_unique<engine::HeadlessHost>(o);
        const glm::ivec2 size = engine::Input::ScreenSize();
        engine::Screen::SetSize(size.x, size.y);
        if (_gl) _host->GetEngine().AddSystem<engine::RenderSystem>(_gl->Flavour());
        _host->GetEngine().AddSystem<engine::AssetSystem>(_host->GetEngine(), _store);
        if (_gl) _host->GetEngine().AddSystem<engine::UIRenderer>(_gl->Flavour());
        _host->GetEngine().Scenes().LoadSceneAsync("Main", engine::LoadSceneMode::Single);
    }
    ~Game() {
        _host.reset();
        engine::AssetStore::SetCurrent(nullptr);
    }

    engine::HeadlessHost& Host() { return *_host; }
    /// Writes the screen as a PNG; false when the game does not draw.
    bool Picture(const std::string& path) {
        engine::RenderSystem* render = engine::RenderSystem::Current();
        if (!_gl || !render) return false;
        return render->CaptureScreen().WritePng(path);
    }
    static UIManager& UI() { return *UIManager::Instance(); }
    static GameMgr& Flow() { return *GameMgr::Instance(); }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) _host->Step();
    }
    /// Steps until the condition holds; false after the time limit (game seconds).
    bool RunUntil(const std::function<bool()>& done, double seconds = 10.0) {
        for (int i = 0; i < static_cast<int>(seconds * 60.0); ++i) {
            if (done()) return true;
            _host->Step();
        }
        return done();
    }
    /// The level has loaded and its start panel waits for the player.
    bool ReachStartPanel() {
        // The controller is asked for only once the scene has bound the interface: asked before, its
        // singleton would make a second controller of its own.
        return RunUntil([] {
            UIManager* ui = UIManager::Instance();
            UIBase* start = ui ? ui->GetPanelTrans("UIStartPanel") : nullptr;
            return start && start->GetGameObject()->ActiveInHierarchy() &&
                   GameMgr::Instance()->CurGameState() == GameState::LevelStart;
        });
    }
    /// Presses the start panel and waits for the level panel.
    bool ReachLevelPanel() {
        if (!ReachStartPanel()) return false;
        Tap(engine::Input::ScreenSize() / 2);
        return RunUntil([] {
            UIBase* main = UIManager::Instance()->GetPanelTrans("UIMainPanel");
            return main && main->GetGameObject()->ActiveInHierarchy();
        });
    }

    /// The loaded panel's object of that name, or null.
    static engine::GameObject* Panel(const std::string& name) {
        UIBase* p = UIManager::Instance() ? UIManager::Instance()->GetPanelTrans(name) : nullptr;
        return p ? p->GetGameObject() : nullptr;
    }
    /// A part of a loaded panel by its path below the panel.
    static engine::GameObject* Part(const std::string& panel, const std::string& path) {
        engine::GameObject* p = Panel(panel);
        engine::Transform* t = p ? p->GetTransform()->Find(path) : nullptr;
        return t ? t->GetGameObject() : nullptr;
    }
    static bool Shown(const std::string& panel, const std::string& path) {
        engine::GameObject* go = Part(panel, path);
        return go && go->ActiveInHierarchy();
    }

    /// The element's rectangle on the screen in pixels: min and max corner.
    static std::pair<glm::vec2, glm::vec2> ScreenRect(const engine::GameObject* go) {
        const auto* rt = dynamic_cast<const engine::RectTransform*>(go->GetTransform());
        const engine::Camera* camera = UIManager::Instance()->UICamera();
        glm::vec2 lo(1e9f), hi(-1e9f);
        for (const glm::vec3& c : rt->WorldCorners()) {
            const glm::vec3 s = camera ? camera->WorldToScreenPoint(c) : c;
            lo = glm::min(lo, glm::vec2(s));
            hi = glm::max(hi, glm::vec2(s));
        }
        return {lo, hi};
    }
    static glm::vec2 Centre(const engine::GameObject* go) {
        auto [lo, hi] = ScreenRect(go);
        return (lo + hi) * 0.5f;
    }

    void Press(glm::vec2 p, int finger = -1) { Push(engine::PointerAction::Down, p, finger); }
    void Move(glm::vec2 p, int finger = -1) { Push(engine::PointerAction::Move, p, finger); }
    void Release(glm::vec2 p, int finger = -1) { Push(engine::PointerAction::Up, p, finger); }
    /// A press and a release a few frames apart, then a few frames for what follows.
    void Tap(glm::vec2 p) {
        Press(p);
        Frames(3);
        Release(p);
        Frames(3);
    }
    void Tap(const std::string& panel, const std::string& path) {
        engine::GameObject* go = Part(panel, path);
        ASSERT_NE(go, nullptr) << panel << "/" << path;
        Tap(Centre(go));
    }

private:
    void Push(engine::PointerAction a, glm::vec2 p, int finger) {
        engine::Input::Get().Push({a, p, finger});
        _host->Step();
    }

    std::unique_ptr<engine::GLContext> _gl;  // made first, so that it outlives the renderer
    engine::AssetStore _store;
    std::unique_ptr<engine::HeadlessHost> _host;
};

/// A settings folder of its own, gone at the end of the test.
struct DataDir : TempDir {
    const std::filesystem::path& path = Path();
    /// Stores an integer before the game starts, as an earlier run would have.
    void Seed(const std::string& key, int value) const {
        engine::SettingsStore store;
        ASSERT_TRUE(store.Open(path));
        store.SetInt(key, value);
    }
    /// What the folder holds under the key, or the fallback.
    int Stored(const std::string& key, int fallback = -1) const {
        engine::SettingsStore store;
        if (!store.Open(path)) return fallback;
        return store.GetInt(key, fallback);
    }
};

}  // namespace gameui
