#include "UIFixture.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UIUtility.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

class RaycastTest : public test::UIFixture {
protected:
    // Turns a cast into names in hit order, so one comparison checks both what was hit and how it
    // is stacked.
    std::vector<std::string> NamesAt(glm::vec2 screen) {
        std::vector<UIRaycastHit> hits;
        GraphicRaycaster::RaycastAll(screen, hits);
        std::vector<std::string> names;
        for (auto& h : hits) names.push_back(h.gameObject->Name());
        return names;
    }
};

TEST_F(RaycastTest, HitsComeTopmostFirst) {
    RectTransform* back = Element("Back", nullptr, {0, 0}, {300, 300});
    Element("Child", back, {0, 0}, {100, 100});
    Element("Front", nullptr, {50, 0}, {100, 100});
    // At x 40 all three overlap: Back covers -150 to 150, Child -50 to 50 and Front 0 to 100. At
    // -40 Front is out of reach.
    EXPECT_EQ(NamesAt(At({40, 0})), (std::vector<std::string>{"Front", "Child", "Back"}));
    EXPECT_EQ(NamesAt(At({-40, 0})), (std::vector<std::string>{"Child", "Back"}));
    EXPECT_TRUE(NamesAt(At({200, 0})).empty());
    // Sibling order is draw order: moving the back panel last puts it on top.
    back->SetAsLastSibling();
    // Child moves up together with its parent, so both now lie above Front.
    EXPECT_EQ(NamesAt(At({40, 0})), (std::vector<std::string>{"Child", "Back", "Front"}));
}

TEST_F(RaycastTest, GraphicsThatAreNotTargetsOrNotDrawnAreSkipped) {
    RectTransform* a = Element("A", nullptr, {0, 0}, {100, 100});
    RectTransform* b = Element("B", nullptr, {0, 0}, {100, 100});
    RectTransform* c = Element("C", nullptr, {0, 0}, {100, 100});
    // All three share one rectangle, with C on top. B is ruled out as a target and C by being
    // inactive, which leaves A although it is the lowest.
    b->GetGameObject()->GetComponent<Image>()->SetRaycastTarget(false);
    c->GetGameObject()->SetActive(false);
    EXPECT_EQ(NamesAt(At({0, 0})), std::vector<std::string>{"A"});
    a->GetGameObject()->GetComponent<Image>()->SetEnabled(false);
    EXPECT_TRUE(NamesAt(At({0, 0})).empty());
    c->GetGameObject()->SetActive(true);
    EXPECT_EQ(NamesAt(At({0, 0})), std::vector<std::string>{"C"});
}

TEST_F(RaycastTest, CanvasGroupThatDoesNotBlockHidesItsWholeSubtree) {
    RectTransform* panel = Element("Panel", nullptr, {0, 0}, {300, 300});
    Element("Button", panel, {0, 0}, {100, 100});
    // Made last but moved to the front of the sibling list, so it is drawn first and lies under
    // the panel.
    Element("Under", nullptr, {0, 0}, {400, 400})->SetAsFirstSibling();
    auto* group = panel->GetGameObject()->AddComponent<CanvasGroup>();
    EXPECT_EQ(NamesAt(At({0, 0})), (std::vector<std::string>{"Button", "Panel", "Under"}));
    group->SetBlocksRaycasts(false);
    // The group sits on the panel, yet the button below it is skipped as well, and the cast goes
    // through to what lies behind.
    EXPECT_EQ(NamesAt(At({0, 0})), std::vector<std::string>{"Under"});
    // Alpha alone does not stop casts; it multiplies down the tree.
    group->SetBlocksRaycasts(true);
    group->SetAlpha(0.0f);
    // A group with zero alpha draws nothing but still takes hits; to let clicks through, blocking
    // has to be turned off as well.
    EXPECT_EQ(NamesAt(At({0, 0})).size(), 3u);
}

TEST_F(RaycastTest, HigherSortingOrderCanvasIsCastFirst) {
    GameObject* topGo = GameObject::Create("TopCanvas");
    auto* top = topGo->AddComponent<Canvas>();
    // The second canvas gets a raycaster of its own, since the cast goes through raycasters and
    // not through canvases alone.
    topGo->AddComponent<GraphicRaycaster>();
    top->SetSortingOrder(5);
    Element("Low", nullptr, {0, 0}, {100, 100});
    Element("High", topGo->GetTransform(), {0, 0}, {100, 100});
    EXPECT_EQ(NamesAt(At({0, 0})), (std::vector<std::string>{"High", "Low"}));
}

// Canvases of one sorting order stack by the tree: a later sibling is on top, whatever the
// order they were enabled in; a canvas below another object keeps its place in the walk.
TEST_F(RaycastTest, CanvasesOfOneSortingOrderStackBySiblingOrder) {
    GameObject* holder = GameObject::Create("Holder");
    // Inactive while the canvas inside is built, so that InnerCanvas is enabled after LaterCanvas
    // and enabling order differs from tree order.
    holder->SetActive(false);
    GameObject* innerGo = GameObject::Create("InnerCanvas", holder->GetTransform());
    innerGo->AddComponent<Canvas>();
    innerGo->AddComponent<GraphicRaycaster>();
    GameObject* laterGo = GameObject::Create("LaterCanvas");
    laterGo->AddComponent<Canvas>();
    laterGo->AddComponent<GraphicRaycaster>();
    Element("Base", nullptr, {0, 0}, {100, 100});
    Element("Inner", innerGo->GetTransform(), {0, 0}, {100, 100});
    Element("Later", laterGo->GetTransform(), {0, 0}, {100, 100});
    holder->SetActive(true);  // enabled last, yet it sits between the two root canvases
    EXPECT_EQ(NamesAt(At({0, 0})), (std::vector<std::string>{"Later", "Inner", "Base"}));
    canvas->GetTransform()->SetAsLastSibling();
    // The roots are now Holder, LaterCanvas and the fixture's canvas; read from the last to the
    // first they give this order.
    EXPECT_EQ(NamesAt(At({0, 0})), (std::vector<std::string>{"Base", "Later", "Inner"}));
    std::vector<Canvas*> order;
    Canvas::RootCanvases(order);
    ASSERT_EQ(order.size(), 3u);
    // The list runs from bottom to top, the reverse of the hits, so the topmost canvas is at the
    // back. InnerCanvas counts as a root because no canvas lies above it in the tree.
    EXPECT_EQ(order.back(), canvas);
}

TEST_F(RaycastTest, RotatedAndScaledElementsAreHitByTheirOwnRectangle) {
    RectTransform* e = Element("Tilted", nullptr, {0, 0}, {200, 20});
    e->SetLocalRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 0, 1)));
    // Turned by 90 degrees, the 200 by 20 strip covers x -10 to 10 and y -100 to 100, so (0, 90)
    // hits and (90, 0) misses.
    EXPECT_EQ(NamesAt(At({0, 90})).size(), 1u);
    EXPECT_TRUE(NamesAt(At({90, 0})).empty());
    e->SetLocalScale({1, 3, 1});
    // The scale applies along the element's own y axis, which now points along the screen's x: 20
    // * 3 = 60 wide, so x reaches 30 and 25 is inside.
    EXPECT_EQ(NamesAt(At({25, 0})).size(), 1u);
}

TEST_F(RaycastTest, TopmostElementUnderALayerAndPointerOverUI) {
    // The layers have no size and no picture; their children are still hit, as a parent's
    // rectangle does not limit them.
    RectTransform* layer2 = Element("UILayer2", nullptr, {0, 0}, {0, 0}, false);
    RectTransform* layer3 = Element("UILayer3", nullptr, {0, 0}, {0, 0}, false);
    Element("StartBg", layer2, {0, 0}, {400, 400});
    Element("LeftButton", layer3, {-100, -300}, {120, 120});
    EXPECT_EQ(ui::TopmostElementUnder(*layer3->GetGameObject(), At({-100, -300}))->Name(), "LeftButton");
    // StartBg lies under this point, but it belongs to the other layer, so the search below layer3
    // finds nothing.
    EXPECT_EQ(ui::TopmostElementUnder(*layer3->GetGameObject(), At({0, 0})), nullptr);
    EXPECT_EQ(ui::TopmostElementUnder(*layer2->GetGameObject(), At({0, 0}))->Name(), "StartBg");
    // IsPointerOverUI takes no point and answers for the pointer's current place, so the pointer
    // has to be moved first.
    Move(At({-100, -300}));
    EXPECT_TRUE(ui::IsPointerOverUI());
    Move(At({300, 600}));
    EXPECT_FALSE(ui::IsPointerOverUI());
    EXPECT_FALSE(ui::IsPointerOverUI(3));  // no such finger
}

}  // namespace
