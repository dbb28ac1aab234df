// The interface against the board on the screens players have: phones of three shapes, a tablet
// held sideways, a landscape and a square window, at the normal and the larger text size. No
// control covers the board's area on the screen, the bead stays over the board and on the screen,
// the board fills a wide window's height, and every text fits its box.
#include "ComfortRun.h"

#include "flow/EventManager.h"
#include "flow/GameEvents.h"
#include "ui/EventTriggerListener.h"

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/Screen.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace comfort {
namespace {

/// A rectangle on the screen, in pixels.
struct Box {
    glm::vec2 lo{1e9f}, hi{-1e9f};
    void Add(glm::vec2 p) { lo = glm::min(lo, p), hi = glm::max(hi, p); }
    bool Overlaps(const Box& o) const { return lo.x < o.hi.x && o.lo.x < hi.x && lo.y < o.hi.y && o.lo.y < hi.y; }
    glm::vec2 Size() const { return hi - lo; }
};

std::string Describe(const Box& b) {
    return "(" + std::to_string(int(b.lo.x)) + "," + std::to_string(int(b.lo.y)) + ")-(" + std::to_string(int(b.hi.x)) + "," +
           std::to_string(int(b.hi.y)) + ")";
}

// The board as the main camera shows it: every box of the board's own (its top, rims, ridge,
// posts and patches), the rising glue left out.
Box BoardOnScreen() {
    Box box;
    engine::GameObject* root = engine::GameObject::Find("Level/BoardRoot");
    engine::Camera* camera = engine::Camera::Main();
    if (!root || !camera) return box;
    std::function<void(engine::Transform*)> walk = [&](engine::Transform* t) {
        if (t->GetGameObject()->Name() == "Glue") return;
        if (t->GetGameObject()->GetComponent<engine::MeshFilter>())
            for (float x : {-0.5f, 0.5f})
                for (float y : {-0.5f, 0.5f})
                    for (float z : {-0.5f, 0.5f}) {
                        const glm::vec3 world = t->LocalToWorldMatrix() * glm::vec4(x, y, z, 1.0f);
                        const glm::vec3 s = camera->WorldToScreenPoint(world);
                        box.Add({s.x, s.y});
                    }
        for (int i = 0; i < t->ChildCount(); ++i) walk(t->GetChild(i));
    };
    walk(root->GetTransform());
    return box;
}

Box ElementOnScreen(engine::GameObject* element) {
    Box box;
    engine::Camera* camera = UIManager::Instance() ? UIManager::Instance()->UICamera() : nullptr;
    auto* rect = element ? dynamic_cast<engine::RectTransform*>(element->GetTransform()) : nullptr;
    if (!camera || !rect) return box;
    for (const glm::vec3& corner : rect->WorldCorners()) {
        const glm::vec3 s = camera->WorldToScreenPoint(corner);
        box.Add({s.x, s.y});
    }
    return box;
}

struct Screen {
    int w, h;
    bool largeText;
};

std::string Name(const ::testing::TestParamInfo<Screen>& info) {
    return std::to_string(info.param.w) + "x" + std::to_string(info.param.h) + (info.param.largeText ? "Large" : "");
}

class ScreenLayout : public ::testing::TestWithParam<Screen> {
protected:
    void SetUp() override {
        const Screen& s = GetParam();
        run = std::make_unique<ComfortRun>(StoredInts{{"ComfortLargeText", s.largeText ? 1 : 0}}, std::string{},
                                           glm::ivec2(s.w, s.h));
        ASSERT_TRUE(run->StartGame());
        run->Steps(2);
        board = BoardOnScreen();
        ASSERT_GT(board.Size().x, 0.0f);
    }
    // Each control of a panel that stays on the screen while the board is played.
    void ExpectClearOfTheBoard(const char* panel, const std::vector<const char*>& controls) {
        for (const char* path : controls) {
            engine::GameObject* go = run->PanelPart(panel, path);
            ASSERT_NE(go, nullptr) << panel << "/" << path;
            if (!go->ActiveInHierarchy()) continue;
            const Box box = ElementOnScreen(go);
            EXPECT_FALSE(box.Overlaps(board))
                << panel << "/" << path << " at " << Describe(box) << " over the board at " << Describe(board);
            EXPECT_GE(box.lo.x, -0.5f) << path << " off the screen";
            EXPECT_LE(box.hi.x, GetParam().w + 0.5f) << path << " off the screen";
        }
    }
    // Every text shown below a panel's root fits inside its own box.
    void ExpectTextsInsideTheirBoxes(const char* panel) {
        UIBase* ui = run->Panel(panel);
        ASSERT_NE(ui, nullptr) << panel;
        std::function<void(engine::GameObject*)> walk = [&](engine::GameObject* go) {
            if (!go->ActiveInHierarchy()) return;
            if (auto* text = go->GetComponent<engine::Text>(); text && !text->GetText().empty()) {
                auto* rect = dynamic_cast<engine::RectTransform*>(go->GetTransform());
                ASSERT_NE(rect, nullptr);
                EXPECT_LE(text->PreferredWidth(), rect->Rect().Size().x + 0.5f)
                    << panel << ": \"" << text->GetText() << "\" in " << go->Name();
                EXPECT_LE(text->PreferredHeight(), rect->Rect().Size().y * 1.5f) << panel << ": " << go->Name();
            }
            for (int i = 0; i < go->GetTransform()->ChildCount(); ++i) walk(go->GetTransform()->GetChild(i)->GetGameObject());
        };
        walk(ui->GetGameObject());
    }

    std::unique_ptr<ComfortRun> run;
    Box board;
};

TEST_P(ScreenLayout, TheStartPanelLeavesTheBoardFree) {
    ExpectClearOfTheBoard("UIStartPanel", {"Active/Top", "Active/Setting", "Active/Comfort", "Active/StartBg"});
    ExpectTextsInsideTheirBoxes("UIStartPanel");
}

TEST_P(ScreenLayout, TheLevelPanelLeavesTheBoardFree) {
    ASSERT_TRUE(run->Play());
    run->Steps(2);
    ExpectClearOfTheBoard("UIMainPanel", {"Active/Top", "Active/Icon", "Active/Meter", "Active/Setting", "Active/Restart",
                                          "Active/Comfort", "Active/Left", "Active/Right"});
    ExpectTextsInsideTheirBoxes("UIMainPanel");
    // The pour's tip and slider, which take the kind buttons' place.
    Tool::EventManager::TriggerEvent(UIShowSlider{});
    ExpectClearOfTheBoard("UIMainPanel", {"Active/Slider", "Active/Tip"});
    ExpectTextsInsideTheirBoxes("UIMainPanel");
    // The meter's longest texts: every ball home.
    run->SortAllBalls();
    run->RunSeconds(1.2);
    ExpectTextsInsideTheirBoxes("UIMainPanel");
}

// Dragged as far as it goes towards each corner, the bead stays over the board (the spot below it
// inside the rims) and on the screen (its ring reaches about half a unit from its centre).
TEST_P(ScreenLayout, TheBeadStaysOverTheBoardAndOnTheScreen) {
    ASSERT_TRUE(run->Play());
    engine::Camera* camera = engine::Camera::Main();
    Bead* bead = Bead::Instance();
    ASSERT_TRUE(camera && bead);
    const glm::vec2 middle = (board.lo + board.hi) * 0.5f;
    for (glm::vec2 way : {glm::vec2(1, 1), glm::vec2(1, -1), glm::vec2(-1, 1), glm::vec2(-1, -1)}) {
        run->Host().Press(middle.x, middle.y);
        run->Host().Step();
        run->Drag(middle, way * 4000.0f, 8);
        const glm::vec3 at = bead->GetTransform()->Position();
        Box seen;
        for (glm::vec3 reach : {glm::vec3(0.5f, 0, 0), glm::vec3(-0.5f, 0, 0), glm::vec3(0, 0, 0.5f), glm::vec3(0, 0, -0.5f)}) {
            const glm::vec3 p = camera->WorldToScreenPoint(at + reach);
            seen.Add({p.x, p.y});
        }
        // Where it hovers over: the spot of its shadow on the board.
        const glm::vec3 below = camera->WorldToScreenPoint({at.x, 0.0f, at.z});
        EXPECT_TRUE(below.x > board.lo.x && below.x < board.hi.x && below.y > board.lo.y && below.y < board.hi.y)
            << "the bead is off the board going " << way.x << "," << way.y;
        EXPECT_GE(seen.lo.x, 0.0f) << "going " << way.x << "," << way.y;
        EXPECT_LE(seen.hi.x, static_cast<float>(GetParam().w)) << "going " << way.x << "," << way.y;
        EXPECT_GE(seen.lo.y, 0.0f) << "going " << way.x << "," << way.y;
        EXPECT_LE(seen.hi.y, static_cast<float>(GetParam().h)) << "going " << way.x << "," << way.y;
        run->Host().Release(middle.x, middle.y);
        run->Host().Step();
    }
}

TEST_P(ScreenLayout, TheComfortSheetsTextsFitAndItsButtonsStandApart) {
    ASSERT_TRUE(run->OpenSheetFrom("UIStartPanel"));
    ExpectTextsInsideTheirBoxes("UIComfortSheet");
    engine::GameObject* card = run->PanelPart("UIComfortSheet", "Active/Card");
    ASSERT_NE(card, nullptr);
    std::vector<Box> rows;
    for (int i = 0; i < card->GetTransform()->ChildCount(); ++i) {
        engine::GameObject* row = card->GetTransform()->GetChild(i)->GetGameObject();
        if (row->ActiveInHierarchy() && row->GetComponent<EventTriggerListener>()) rows.push_back(ElementOnScreen(row));
    }
    ASSERT_GE(rows.size(), 2u);
    const float gap = 0.02f * static_cast<float>(GetParam().h);
    for (size_t i = 0; i < rows.size(); ++i)
        for (size_t j = i + 1; j < rows.size(); ++j) {
            Box grown = rows[i];
            grown.lo -= gap * 0.5f, grown.hi += gap * 0.5f;
            EXPECT_FALSE(grown.Overlaps(rows[j])) << "buttons " << i << " and " << j << " of the sheet nearly touch";
        }
}

// Landscape and square windows: the board takes most of the window's height instead of floating
// small in the middle of it, and still stays inside the window.
TEST_P(ScreenLayout, AWideWindowsBoardFillsItsHeight) {
    const Screen& s = GetParam();
    EXPECT_GE(board.lo.y, 0.0f);
    EXPECT_LE(board.hi.y, static_cast<float>(s.h));
    EXPECT_GE(board.lo.x, 0.0f);
    EXPECT_LE(board.hi.x, static_cast<float>(s.w));
    if (s.w >= s.h) EXPECT_GT(board.Size().y, 0.6f * static_cast<float>(s.h)) << Describe(board);
}

// The window changes shape while a level is played (resized, or fullscreen entered and left): by
// the next frame the camera and the panels are laid out for the new shape, and back again.
TEST(ScreenLayoutResize, TheLayoutFollowsTheWindowThroughSizeChanges) {
    ComfortRun run({}, {}, glm::ivec2(540, 960));
    ASSERT_TRUE(run.StartGame());
    ASSERT_TRUE(run.Play());
    const std::vector<const char*> controls = {"Active/Top",     "Active/Icon",    "Active/Meter", "Active/Setting",
                                               "Active/Restart", "Active/Comfort", "Active/Left",  "Active/Right"};
    for (glm::ivec2 size : {glm::ivec2(900, 700), glm::ivec2(1080, 2340), glm::ivec2(1000, 1000), glm::ivec2(540, 960)}) {
        SCOPED_TRACE(std::to_string(size.x) + "x" + std::to_string(size.y));
        engine::Screen::SetSize(size.x, size.y);
        engine::Input::Get().SetScreenSize(size.x, size.y);
        run.Steps(2);
        const Box board = BoardOnScreen();
        EXPECT_GE(board.lo.x, 0.0f);
        EXPECT_LE(board.hi.x, static_cast<float>(size.x));
        if (size.x >= size.y) EXPECT_GT(board.Size().y, 0.6f * static_cast<float>(size.y)) << Describe(board);
        for (const char* path : controls) {
            const Box box = ElementOnScreen(run.PanelPart("UIMainPanel", path));
            EXPECT_FALSE(box.Overlaps(board)) << path << " at " << Describe(box) << " over the board at " << Describe(board);
            EXPECT_GE(box.lo.x, -0.5f) << path;
            EXPECT_LE(box.hi.x, static_cast<float>(size.x) + 0.5f) << path;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, ScreenLayout,
                         ::testing::Values(Screen{540, 960, false}, Screen{750, 1334, false}, Screen{1080, 2340, false},
                                           Screen{2048, 1536, false}, Screen{900, 700, false}, Screen{1000, 1000, false},
                                           Screen{540, 960, true}, Screen{750, 1334, true}, Screen{1080, 2340, true},
                                           Screen{2048, 1536, true}, Screen{900, 700, true}, Screen{1000, 1000, true}),
                         Name);

}  // namespace
}  // namespace comfort
