#include "UIFixture.h"
#include "engine/render/Camera.h"
#include "engine/ui/UIUtility.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

void ExpectVec2(glm::vec2 a, glm::vec2 b, float tol = 1e-2f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
}

// Width and height are the screen in pixels; the expected canvas size is what remains after
// dividing them by the canvas's scale factor.
struct ScreenCase {
    int width, height;
    glm::vec2 canvasSize;  // in design units
};

class LayoutTest : public test::UIFixture {};

class ScreenLayoutTest : public test::UIFixture, public ::testing::WithParamInterface<ScreenCase> {};

TEST_P(ScreenLayoutTest, FullScreenPanelCoversTheScreenAndDesignFits) {
    auto [w, h, expected] = GetParam();
    RectTransform* panel = Element("Panel", nullptr, {0, 0}, {0, 0});
    // With the anchors on opposite corners and a zero size delta, the panel is exactly as large as
    // the canvas.
    panel->SetAnchors({0, 0}, {1, 1});
    Screen::SetSize(w, h);
    Frame();
    ExpectVec2(canvas->Size(), expected);
    ExpectVec2(panel->Rect().Size(), expected);
    auto corners = panel->WorldCorners();
    // Corner 0 is the bottom left and corner 2 the top right. On an overlay canvas they are in
    // pixels, so they must match the screen and not the design size.
    ExpectVec2(glm::vec2(corners[0]), {0, 0}, 0.05f);
    ExpectVec2(glm::vec2(corners[2]), {float(w), float(h)}, 0.05f);
    // The design layout always fits: one side matches it, the other is at least as long.
    EXPECT_TRUE(std::abs(expected.x - 750) < 0.01f || std::abs(expected.y - 1334) < 0.01f);
    EXPECT_GE(expected.x, 749.99f);
    EXPECT_GE(expected.y, 1333.99f);
}

INSTANTIATE_TEST_SUITE_P(Screens, ScreenLayoutTest,
                         ::testing::Values(ScreenCase{750, 1334, {750, 1334}}, ScreenCase{1080, 2340, {750, 2340.0f / 1.44f}},
                                           ScreenCase{2048, 1536, {2048.0f / (1536.0f / 1334.0f), 1334}}));

TEST_F(LayoutTest, CornerAnchoredButtonKeepsItsDistanceFromTheCornerWhenTheScreenChanges) {
    RectTransform* button = Element("Setting", nullptr, {-60, -60}, {80, 80});
    button->SetAnchors({1, 1}, {1, 1});
    for (auto [w, h] : {std::pair{750, 1334}, std::pair{1080, 2340}, std::pair{2048, 1536}}) {
        Screen::SetSize(w, h);
        Frame();
        float s = canvas->ScaleFactor();
        // The offset of 60 is in design units and scales with the canvas: at 1080 by 2340 it is 60
        // * 1.44 = 86.4 pixels, which puts the button at (993.6, 2253.6).
        ExpectVec2(glm::vec2(button->Position()), {w - 60 * s, h - 60 * s}, 0.05f);
    }
}

TEST_F(LayoutTest, StretchedChildFollowsItsParentsSize) {
    RectTransform* parent = Element("Parent", nullptr, {0, 0}, {400, 200});
    RectTransform* child = Element("Child", parent, {0, 0}, {-20, -20});
    child->SetAnchors({0, 0}, {1, 1});
    // On a stretched axis the size delta is added to the parent's size: 400 - 20 and 200 - 20.
    ExpectVec2(child->Rect().Size(), {380, 180});
    parent->SetSizeDelta({600, 300});
    // No frame runs in between: the child's rectangle follows the parent's new size as soon as it
    // is asked for.
    ExpectVec2(child->Rect().Size(), {580, 280});
}

TEST_F(LayoutTest, MovingByLocalPositionUpdatesTheAnchoredPosition) {
    RectTransform* rt = Element("E", nullptr, {10, 20}, {50, 50});
    rt->SetAnchors({0, 0}, {0, 0});
    // The anchor point is the canvas's bottom-left corner, (-375, -667) in the canvas's space.
    ExpectVec2(glm::vec2(rt->LocalPosition()), {-365, -647});
    rt->SetLocalPosition({0, 0, 0});
    // The local origin is the canvas centre, 375 right of and 667 above the anchor corner.
    ExpectVec2(rt->AnchoredPosition(), {375, 667});
}

TEST_F(LayoutTest, ReparentKeepsTheWorldPlaceOrTheAnchoredPosition) {
    RectTransform* a = Element("A", nullptr, {-100, 0}, {200, 200});
    RectTransform* b = Element("B", nullptr, {100, 0}, {200, 200});
    RectTransform* c = Element("C", a, {10, 10}, {20, 20});
    glm::vec3 world = c->Position();
    c->SetParent(b, true);
    EXPECT_NEAR(c->Position().x, world.x, 1e-3f);
    // C stood at -100 + 10 = -90 on the canvas; seen from B at 100 that is -190. The y offset
    // stays 10 as both parents are at height 0.
    ExpectVec2(c->AnchoredPosition(), {-190, 10});
    c->SetParent(a, false);
    // Without keeping the world place the anchored position is carried over as it is, so C moves
    // along with its new parent and does not return to its first spot.
    ExpectVec2(c->AnchoredPosition(), {-190, 10});
}

TEST_F(LayoutTest, RectTransformAddedLaterKeepsTheObjectsChildren) {
    GameObject* go = GameObject::Create("Plain", canvas->GetTransform());
    GameObject::Create("Kid", go->GetTransform());
    auto* rt = go->AddComponent<RectTransform>();
    // The new component takes the place of the plain transform, so GetTransform has to be asked
    // again after it is added.
    EXPECT_EQ(go->GetTransform(), rt);
    EXPECT_EQ(rt->ChildCount(), 1);
}

TEST_F(LayoutTest, ScreenPointToRectangleOnAnOverlayCanvas) {
    RectTransform* panel = Element("Panel", nullptr, {100, 50}, {200, 100});
    glm::vec2 local;
    ASSERT_TRUE(ui::ScreenToLocalInRect(*panel, At({110, 40}), nullptr, local));
    // The panel's centre is at (100, 50), so the point (110, 40) is 10 right of it and 10 below.
    ExpectVec2(local, {10, -10});
    glm::vec3 world;
    ASSERT_TRUE(ui::ScreenToWorldOnRect(*panel, At({110, 40}), nullptr, world));
    ExpectVec2(glm::vec2(world), At({110, 40}));
    EXPECT_TRUE(ui::RectContainsScreen(*panel, At({150, 80}), nullptr));
    // The panel covers x 0 to 200, so 250 misses while 150 above hits.
    EXPECT_FALSE(ui::RectContainsScreen(*panel, At({250, 80}), nullptr));
}

TEST_F(LayoutTest, ScreenPointToRectangleThroughACamera) {
    GameObject* camGo = GameObject::Create("UICamera");
    Camera* cam = camGo->AddComponent<Camera>();
    cam->SetOrthographic(true);
    cam->SetOrthographicSize(5.0f);
    camGo->GetTransform()->SetPosition({0, 0, -10});
    canvas->SetRenderMode(CanvasRenderMode::ScreenSpaceCamera);
    canvas->SetWorldCamera(cam);
    // The camera stands at z -10 and the plane is 10 in front of it, which puts the canvas at z 0,
    // the value checked below.
    canvas->SetPlaneDistance(10.0f);
    Frame();
    RectTransform* panel = Element("Panel", nullptr, {0, 0}, {200, 200});
    // 1334 canvas units span 10 world units: the screen centre is the panel's centre.
    glm::vec3 world;
    ASSERT_TRUE(ui::ScreenToWorldOnRect(*panel, {375, 667}, cam, world));
    EXPECT_NEAR(world.x, 0.0f, 1e-3f);
    EXPECT_NEAR(world.z, 0.0f, 1e-3f);
    glm::vec2 local;
    ASSERT_TRUE(ui::ScreenToLocalInRect(*panel, {375 + 133.4f, 667}, cam, local));
    // 133.4 pixels are one world unit here (1334 / 10), and one pixel is one canvas unit on this
    // screen, so the offset comes back unchanged.
    ExpectVec2(local, {133.4f, 0});
    // A rectangle seen edge-on has no point under the screen.
    panel->SetLocalRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
    EXPECT_FALSE(ui::ScreenToWorldOnRect(*panel, {375, 667}, cam, world));
}

TEST_F(LayoutTest, ScreenPointToARectangleBehindTheCameraFailsAndLeavesTheOutputAlone) {
    GameObject* camGo = GameObject::Create("Cam");
    Camera* cam = camGo->AddComponent<Camera>();
    camGo->GetTransform()->SetPosition({0, 0, 0});
    RectTransform* panel = Element("Panel", nullptr, {0, 0}, {200, 200});
    panel->SetPosition({0, 0, 10});  // in front of the camera, which looks along +z
    // Seven is a marker: the failing calls below must leave it in place. The successful call
    // overwrites it, so it is set again before they run.
    glm::vec3 world(7.0f);
    ASSERT_TRUE(ui::ScreenToWorldOnRect(*panel, {375, 667}, cam, world));
    EXPECT_NEAR(world.z, 10.0f, 1e-3f);
    // The screen ray would meet the panel's plane only at a negative distance, which must count as
    // a miss.
    panel->SetPosition({0, 0, -10});
    world = glm::vec3(7.0f);
    glm::vec2 local(7.0f);
    EXPECT_FALSE(ui::ScreenToWorldOnRect(*panel, {375, 667}, cam, world));
    EXPECT_FALSE(ui::ScreenToLocalInRect(*panel, {375, 667}, cam, local));
    EXPECT_FALSE(ui::RectContainsScreen(*panel, {375, 667}, cam));
    EXPECT_EQ(world, glm::vec3(7.0f));
    EXPECT_EQ(local, glm::vec2(7.0f));
}

}  // namespace
