#include "bot/PageProbe.h"

#include "bot/SceneReader.h"
#include "game/data/GameDataAdapter.h"
#include "game/play/Bead.h"
#include "game/ui/UIBase.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/Text.h"

#include <nlohmann/json.hpp>

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#endif

namespace bot {

namespace {
constexpr const char* kPanels[] = {"UIStartPanel", "UIMainPanel", "UISucessPanel", "UIFailPanel"};

// The label a panel shows its level in: the first active text that reads "LEVEL ...".
std::string LevelLabel(const UIBase* panel) {
    const engine::GameObject* root = panel ? panel->GetGameObject() : nullptr;
    if (!root) return {};
    for (const engine::Text* text : root->GetComponentsInChildren<engine::Text>())
        if (text->GetText().rfind("LEVEL ", 0) == 0) return text->GetText();
    return {};
}
}  // namespace

std::string PageState() {
    // The page may ask before the first frame; nothing is read until the engine runs.
    if (!engine::Engine::CurrentOrNull()) return R"({"state":"None","ready":false})";
    SceneReader scene;
    nlohmann::json j;
    j["ready"] = true;
    j["state"] = EnumName(scene.State());
    // The controller loads the player data as it is made; before that there is no level to tell.
    j["level"] = scene.Game() ? nlohmann::json(GameDataAdapter::RealLevel()) : nlohmann::json(nullptr);
    const Bead* bead = scene.Collector();
    j["held"] = bead ? bead->HeldBalls().size() : 0;
    j["gameTime"] = engine::Time::TimeSinceStart();
    j["frames"] = engine::Time::FrameCount();
    const glm::ivec2 screen = engine::Input::ScreenSize();
    j["screen"] = {screen.x, screen.y};
    j["panel"] = "";
    j["levelText"] = "";
    j["startAt"] = nullptr;
    if (UIBase* start = scene.OpenPanel("UIStartPanel")) {
        // Where the autoplayer presses: the start backdrop, or else anywhere on the active part.
        for (const char* path : {"Active/StartBg", "Active"}) {
            if (auto at = SceneReader::PressPoint(SceneReader::Child(start, path))) {
                j["startAt"] = {at->x, at->y};
                break;
            }
        }
    }
    // The panel on top: a result panel over the level panel, the level panel over the start panel.
    for (const char* name : kPanels) {
        if (UIBase* panel = scene.OpenPanel(name)) {
            j["panel"] = name;
            if (std::string label = LevelLabel(panel); !label.empty()) j["levelText"] = label;
        }
    }
    return j.dump();
}

}  // namespace bot

#ifdef __EMSCRIPTEN__
// The page's tests call it as Module.ccall("gluesort_page_state", "string", [], []).
extern "C" EMSCRIPTEN_KEEPALIVE const char* gluesort_page_state() {
    static std::string text;
    text = bot::PageState();
    return text.c_str();
}
#endif
