// Every panel of the running game on phone, tablet and desktop screen shapes: nothing drawn
// outside the screen, no text wider than its box or too small to read, the parts of a panel
// apart from one another, and every button big enough for a thumb. Also the manager's questions
// about the screen and its world-to-interface conversion.
#include "GameUI.h"

#include "ui/EventTriggerListener.h"

#include <algorithm>
#include <sstream>

namespace gameui {
namespace {

using Rect = std::pair<glm::vec2, glm::vec2>;

bool Overlap(const Rect& a, const Rect& b) {
    const glm::vec2 lo = glm::max(a.first, b.first), hi = glm::min(a.second, b.second);
    return hi.x - lo.x > 1.0f && hi.y - lo.y > 1.0f;
}

bool Visible(const engine::Graphic* g) {
    if (!g->GetGameObject()->ActiveInHierarchy() || !g->Enabled() || g->GetColor().a <= 0.01f) return false;
    if (const auto* image = dynamic_cast<const engine::Image*>(g)) return image->GetSprite() != nullptr;
    if (const auto* text = dynamic_cast<const engine::Text*>(g)) return !text->GetText().empty();
    return true;
}

/// What is wrong with the open panel's layout on this screen, one line each.
std::vector<std::string> LayoutFaults(const std::string& panelName) {
    std::vector<std::string> faults;
    engine::GameObject* panel = Game::Panel(panelName);
    if (!panel || !panel->ActiveInHierarchy()) return {panelName + " is not open"};
    const glm::vec2 screen = engine::Input::ScreenSize();
    const float thumb = 0.07f * std::min(screen.x, screen.y);
    auto name = [&](const engine::GameObject* go) {
        std::string path = go->Name();
        for (const engine::Transform* t = go->GetTransform()->Parent(); t && t != panel->GetTransform(); t = t->Parent())
            path = t->Name() + "/" + path;
        return path;
    };
    auto put = [&](const std::string& s) { faults.push_back(panelName + ": " + s); };

    // Drawn parts lie on the screen; texts fit their boxes and are big enough to read.
    for (engine::Graphic* g : panel->GetComponentsInChildren<engine::Graphic>()) {
        if (!Visible(g)) continue;
        const Rect r = Game::ScreenRect(g->GetGameObject());
        if (r.first.x < -1 || r.first.y < -1 || r.second.x > screen.x + 1 || r.second.y > screen.y + 1)
            put(name(g->GetGameObject()) + " reaches off the screen");
        if (auto* text = dynamic_cast<engine::Text*>(g)) {
            const auto* rt = dynamic_cast<const engine::RectTransform*>(text->GetTransform());
            const float pixelsPerUnit = (r.second.x - r.first.x) / std::max(rt->Rect().width, 1.0f);
            if (text->PreferredWidth() > rt->Rect().width + 1.0f) put(name(text->GetGameObject()) + " is wider than its box");
            if (static_cast<float>(text->FontSize()) * pixelsPerUnit < 16.0f)
                put(name(text->GetGameObject()) + " is too small to read");
        }
    }
    // The parts of the content (the switches one by one) keep apart.
    engine::Transform* content = panel->GetTransform()->Find("Active");
    std::vector<engine::GameObject*> parts;
    for (int i = 0; content && i < content->ChildCount(); ++i) {
        engine::Transform* child = content->GetChild(i);
        if (!child->GetGameObject()->ActiveInHierarchy()) continue;
        if (child->Name() == "Item") {
            for (int j = 0; j < child->ChildCount(); ++j)
                if (child->GetChild(j)->GetGameObject()->ActiveInHierarchy())
                    parts.push_back(child->GetChild(j)->GetGameObject());
        } else {
            parts.push_back(child->GetGameObject());
        }
    }
    for (size_t i = 0; i < parts.size(); ++i)
        for (size_t j = i + 1; j < parts.size(); ++j)
            if (Overlap(Game::ScreenRect(parts[i]), Game::ScreenRect(parts[j])))
                put(name(parts[i]) + " overlaps " + name(parts[j]));
    // Buttons are big enough for a thumb (the play area of the start panel is the whole screen).
    for (EventTriggerListener* relay : panel->GetComponentsInChildren<EventTriggerListener>()) {
        engine::GameObject* go = relay->GetGameObject();
        if (!go->ActiveInHierarchy()) continue;
        const Rect r = Game::ScreenRect(go);
        if (std::min(r.second.x - r.first.x, r.second.y - r.first.y) < thumb) put(name(go) + " is too small to press");
    }
    return faults;
}

std::string Lines(const std::vector<std::string>& v) {
    std::ostringstream out;
    for (const auto& s : v) out << "\n  " << s;
    return out.str();
}

struct Shape {
    int width, height;
};

class PanelLayoutTest : public ::testing::TestWithParam<Shape> {};

// With GLUESORT_PANEL_PICTURES naming a folder, each state is also written there as a picture.
TEST_P(PanelLayoutTest, EveryPanelFitsTheScreen) {
    const Shape s = GetParam();
    const char* pictures = std::getenv("GLUESORT_PANEL_PICTURES");
    DataDir data;
    Game game(data.path, s.width, s.height, pictures != nullptr);
    auto check = [&](const std::string& panel, const std::string& state) {
        EXPECT_EQ(LayoutFaults(panel), std::vector<std::string>{}) << state << Lines(LayoutFaults(panel));
        if (pictures)
            EXPECT_TRUE(game.Picture(std::string(pictures) + "/" + state + "_" + std::to_string(s.width) + "x" +
                                     std::to_string(s.height) + ".png"));
    };
    ASSERT_TRUE(game.ReachStartPanel());
    game.Tap("UIStartPanel", "Active/Setting");
    check("UIStartPanel", "start");

    ASSERT_TRUE(game.ReachLevelPanel());
    game.Tap("UIMainPanel", "Active/Setting");
    check("UIMainPanel", "level");
    Tool::EventManager::TriggerEvent(UIShowSlider{});
    Tool::EventManager::TriggerEvent(UISetSliderValue(0.5f));
    check("UIMainPanel", "slider");

    Game::Flow().ChangeState(GameState::LevelWin);
    ASSERT_TRUE(game.RunUntil([] { return Game::Shown("UISucessPanel", "Active"); }, 1.5));
    check("UISucessPanel", "success");
    Game::UI().ClosePanel("UISucessPanel");
    Game::UI().OpenPanel("UIFailPanel");
    ASSERT_TRUE(game.RunUntil([] { return Game::Shown("UIFailPanel", "Active"); }, 0.5));
    check("UIFailPanel", "fail");
}

INSTANTIATE_TEST_SUITE_P(Screens, PanelLayoutTest,
                         ::testing::Values(Shape{540, 960}, Shape{750, 1334}, Shape{1080, 1920}, Shape{1080, 2340},
                                           Shape{1125, 2436}, Shape{768, 1024}, Shape{2048, 1536}, Shape{1920, 1080}),
                         [](const auto& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

struct QueryCase {
    int width, height;
    glm::vec2 canvas;  // the fitted design size
};

class ScreenQueryTest : public ::testing::TestWithParam<QueryCase> {};

TEST_P(ScreenQueryTest, SizesAndConversionsFollowTheFittedCanvas) {
    const QueryCase c = GetParam();
    DataDir data;
    Game game(data.path, c.width, c.height);
    ASSERT_TRUE(game.ReachStartPanel());
    UIManager& ui = Game::UI();
    EXPECT_NEAR(ui.GetCurSize().x, c.canvas.x, 0.5f);
    EXPECT_NEAR(ui.GetCurSize().y, c.canvas.y, 0.5f);
    EXPECT_NEAR(ui.ScreenPixToUiHeight(2, static_cast<float>(c.height)), c.canvas.y, 0.5f);
    EXPECT_NEAR(ui.ScreenPixToUiHeight(0, static_cast<float>(c.height) / 4.0f), c.canvas.y / 4.0f, 0.5f);

    // A world point seen by the interface camera lands on the layer's plane under the same screen point.
    auto* layer = ui.UILayerRects()[2].Get();
    const engine::Camera* camera = ui.UICamera();
    const glm::vec3 world = camera->GetTransform()->Position() + glm::vec3(1.5f, -2.0f, 3.0f);
    const glm::vec3 onLayer = ui.WoldPosToRectTransformPos(world, layer);
    const glm::vec3 a = camera->WorldToScreenPoint(world), b = camera->WorldToScreenPoint(onLayer);
    EXPECT_NEAR(a.x, b.x, 0.5f);
    EXPECT_NEAR(a.y, b.y, 0.5f);
    EXPECT_NEAR(glm::dot(onLayer - layer->Position(), layer->Forward()), 0.0f, 1e-3f) << "on the layer's plane";
    EXPECT_EQ(ui.WoldPosToRectTransformPos(world, nullptr), glm::vec3(0.0f));
}

INSTANTIATE_TEST_SUITE_P(Screens, ScreenQueryTest,
                         ::testing::Values(QueryCase{750, 1334, {750, 1334}}, QueryCase{1080, 2340, {750, 1625}},
                                           QueryCase{2048, 1536, {1778.67f, 1334}}),
                         [](const auto& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

}  // namespace
}  // namespace gameui
