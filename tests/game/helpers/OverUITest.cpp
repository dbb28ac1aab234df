/*
 * Checks which object lies under the pointer on a UI canvas, and how an image is found by its
 * path. The fixture builds a small tree, Canvas, Item, StartBtn and Label. Each pointer test moves
 * the pointer, runs one frame and then asks HostHelper for the object that was hit. Hits depend on
 * the raycaster on the root, which one test shows by removing it. The path test leaves the pointer
 * alone and reads the log to see how failed lookups are reported.
 */
#include "game/helpers/HelperFunc.h"
#include "game/helpers/HostHelper.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

#include <gtest/gtest.h>

namespace {

// An overlay canvas on the 750 x 1334 design screen with a button image in the middle.
class OverUITest : public ::testing::Test {
protected:
    OverUITest() {
        engine::Screen::SetSize(750, 1334);
        engine::Input::Get().SetScreenSize(750, 1334);
        root = engine::GameObject::Create("Canvas");
        canvas = root->AddComponent<engine::Canvas>();
        root->AddComponent<engine::GraphicRaycaster>();
        item = engine::GameObject::Create("Item", root->GetTransform());
        button = Element("StartBtn", item, {0, 0}, {200, 100});
        // The label covers the middle of the button but has no image, so a pointer at the centre
        // must still report the button and not its child.
        Element("Label", button, {0, 0}, {100, 50}, false);
    }
    engine::GameObject* Element(const char* name, engine::GameObject* parent, glm::vec2 pos, glm::vec2 size,
                                bool image = true) {
        engine::GameObject* go = engine::GameObject::Create(name, parent->GetTransform());
        auto* rt = go->AddComponent<engine::RectTransform>();
        rt->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
        rt->SetAnchoredPosition(pos);
        rt->SetSizeDelta(size);
        if (image) go->AddComponent<engine::Image>();
        return go;
    }
    void PointerAt(glm::vec2 screen) {
        engine::Input::Get().Push({engine::PointerAction::Move, screen, -1});
        engine.Frame(1.0 / 60.0);
    }

    engine::Engine engine;
    engine::GameObject* root = nullptr;
    engine::GameObject* item = nullptr;
    engine::GameObject* button = nullptr;
    engine::Canvas* canvas = nullptr;
};

TEST_F(OverUITest, ThePointerOverAnElementGivesItsObject) {
    PointerAt({375, 667});
    EXPECT_EQ(HostHelper::GetOverUI(canvas), button);
    // The button is 200 x 100 around (375, 667), so it spans 275 to 475 and 617 to 717. The point
    // (465, 627) lies 10 units inside a corner.
    PointerAt({375 + 90, 667 - 40});
    EXPECT_EQ(HostHelper::GetOverUI(canvas), button);
}

TEST_F(OverUITest, AnEmptyPartOfTheCanvasGivesNull) {
    PointerAt({375, 1200});
    EXPECT_EQ(HostHelper::GetOverUI(canvas), nullptr);
    EXPECT_EQ(HostHelper::GetOverUI(nullptr), nullptr);
}

TEST_F(OverUITest, ACanvasWithoutARayCasterSeesNothing) {
    engine::DestroyImmediate(root->GetComponent<engine::GraphicRaycaster>());
    PointerAt({375, 667});
    EXPECT_EQ(HostHelper::GetOverUI(canvas), nullptr);
}

TEST_F(OverUITest, FindImageTakesTheImageOfThePathsObject) {
    engine::LogCapture log;
    EXPECT_EQ(HelperFunc::FindImage(root, "Item/StartBtn"), button->GetComponent<engine::Image>());
    EXPECT_EQ(log.Entries().size(), 0u);
    EXPECT_EQ(HelperFunc::FindImage(root, "Item/StartBtn/Label"), nullptr) << "the label has no image";
    EXPECT_EQ(HelperFunc::FindImage(root->GetTransform(), "Item/Missing"), nullptr);
    // The successful lookup logged nothing, so the two entries belong to the two failures, in call
    // order.
    ASSERT_EQ(log.Entries().size(), 2u);
    EXPECT_EQ(log.Entries()[0].level, engine::LogLevel::Error);
    EXPECT_EQ(log.Entries()[0].text, "cann't find Image, imgName=Item/StartBtn/Label ");
    EXPECT_EQ(log.Entries()[1].text, "cann't find Image, imgName=Item/Missing ");
}

}  // namespace
