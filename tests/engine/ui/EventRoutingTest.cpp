/*
 * Drives pointer input through a small canvas tree and checks which handler hears each event.
 * Presses, moves and releases go in through the fixture, and the recorders put on Area and Button
 * append "name:event" strings to the shared journal, which the tests compare in order. Targets
 * without a recorder, the bare picture and the button's label, show how an event climbs to the
 * nearest ancestor that handles it. Tests with several gestures clear the journal between steps so
 * that each expectation sees only its own events. The last test stands apart from the fixture and
 * checks that the event system arrives with the first canvas.
 */
#include "UIFixture.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

using Journal = std::vector<std::string>;

// An area that reacts to a press, with a button (its own handler) and a bare picture inside.
class EventRoutingTest : public test::UIFixture {
protected:
    RectTransform* area = nullptr;
    RectTransform* button = nullptr;
    RectTransform* bare = nullptr;
    // Around the canvas centre the area covers -300 to 300 on both axes, the button x -200 to -100
    // and the bare picture x 100 to 200. Only the area and the button get a recorder, so a hit on
    // the label or the bare picture has to bubble up to be heard.
    void SetUp() override {
        area = Element("Area", nullptr, {0, 0}, {600, 600});
        button = Element("Button", area, {-150, 0}, {100, 100});
        bare = Element("Bare", area, {150, 0}, {100, 100});
        Element("ButtonLabel", button, {0, 0}, {80, 40});
        Record(area);
        Record(button);
    }
    void Tap(glm::vec2 p) {
        Press(p);
        Release(p);
    }
    // Filters the journal by event kind and keeps its order. The colon is part of the match, so
    // asking for "drag" leaves out "Area:begindrag" and "Area:enddrag".
    std::vector<std::string> Only(const std::string& kind) {
        std::vector<std::string> out;
        for (auto& e : journal)
            if (e.ends_with(":" + kind)) out.push_back(e);
        return out;
    }
};

TEST_F(EventRoutingTest, PressOnTheButtonReachesOnlyTheButton) {
    Tap(At({-150, 0}));
    EXPECT_EQ(Only("down"), Journal{"Button:down"});
    EXPECT_EQ(Only("up"), Journal{"Button:up"});
    EXPECT_EQ(Only("click"), Journal{"Button:click"});
}

TEST_F(EventRoutingTest, PressOnTheButtonsLabelBubblesToTheButton) {
    // The label covers x -190 to -110 and y -20 to 20, so this point hits the label before the
    // button behind it.
    Tap(At({-150, 5}));
    EXPECT_EQ(Only("down"), Journal{"Button:down"});
}

TEST_F(EventRoutingTest, PressOnABareChildReachesTheArea) {
    Tap(At({150, 0}));
    EXPECT_EQ(Only("down"), Journal{"Area:down"});
    EXPECT_EQ(Only("click"), Journal{"Area:click"});
}

TEST_F(EventRoutingTest, ClickNeedsTheReleaseOverTheHandlerThatTookThePress) {
    Press(At({-150, 0}));
    Move(At({150, 0}));
    Release(At({150, 0}));
    EXPECT_EQ(Only("up"), Journal{"Button:up"});  // the press's handler hears the release...
    EXPECT_TRUE(Only("click").empty());           // ...but the release was over the area
    journal.clear();
    Press(At({-150, 0}));
    // Five units to the side is still within the button's x range of -200 to -100, so press and
    // release share a handler.
    Move(At({-145, 0}));
    Release(At({-145, 0}));
    EXPECT_EQ(Only("click"), Journal{"Button:click"});
}

TEST_F(EventRoutingTest, ReleaseOutsideEveryElementClicksNothing) {
    Press(At({-150, 0}));
    // The point is past the area's edge at 300 but still on the 750 by 1334 screen, whose half
    // size is 375 by 667.
    Release(At({340, 640}));
    EXPECT_EQ(Only("up"), Journal{"Button:up"});
    EXPECT_TRUE(Only("click").empty());
}

TEST_F(EventRoutingTest, EnterAndExitReachEveryHandlerOnTheWayUp) {
    Move(At({-150, 0}));
    // The order matters here: the innermost handler enters first, then its ancestors.
    EXPECT_EQ(journal, (Journal{"Button:enter", "Area:enter"}));
    journal.clear();
    Move(At({150, 0}));  // still inside the area: only the button is left
    EXPECT_EQ(journal, Journal{"Button:exit"});
    journal.clear();
    Move(At({340, 640}));
    EXPECT_EQ(journal, Journal{"Area:exit"});
}

TEST_F(EventRoutingTest, TouchEntersOnPressAndExitsOnRelease) {
    // A touch has no hover before it lands, so enter and down both come out of the one frame that
    // handles the press.
    Push(PointerAction::Down, At({-150, 0}), 0);
    Frame();
    EXPECT_EQ(journal, (Journal{"Button:enter", "Area:enter", "Button:down"}));
    journal.clear();
    Push(PointerAction::Up, At({-150, 0}), 0);
    Frame();
    // Up and click come before the exits, and the exits come without any further move because a
    // lifted finger is over nothing.
    EXPECT_EQ(journal, (Journal{"Button:up", "Button:click", "Button:exit", "Area:exit"}));
}

TEST_F(EventRoutingTest, DragBeginsPastTheThresholdThenDragsAndEnds) {
    Press(At({150, 0}));
    Move(At({155, 0}));  // 5 px: below the 10 px threshold
    EXPECT_TRUE(Only("begindrag").empty());
    // Now 15 px from the press, past the threshold: the same move yields both the begin and the
    // first drag.
    Move(At({165, 0}));
    EXPECT_EQ(Only("begindrag"), Journal{"Area:begindrag"});
    EXPECT_EQ(Only("drag"), Journal{"Area:drag"});
    Move(At({185, 10}));
    EXPECT_EQ(Only("drag").size(), 2u);
    // The delta is counted from the previous position, not from the press: (185, 10) minus (165,
    // 0) is (20, 10).
    EXPECT_EQ(area->GetGameObject()->GetComponent<test::Recorder>()->lastDelta, glm::vec2(20, 10));
    Frame();  // held without moving: no drag event
    EXPECT_EQ(Only("drag").size(), 2u);
    Release(At({185, 10}));
    EXPECT_EQ(Only("enddrag"), Journal{"Area:enddrag"});
    EXPECT_EQ(Only("begindrag").size(), 1u);
}

TEST_F(EventRoutingTest, DisabledTriggerPassesTheEventToItsParent) {
    // Only the component is switched off; the button's picture is still hit, and the search for a
    // handler moves on to the area.
    button->GetGameObject()->GetComponent<test::Recorder>()->SetEnabled(false);
    Tap(At({-150, 0}));
    EXPECT_EQ(Only("down"), Journal{"Area:down"});
}

TEST_F(EventRoutingTest, HandlerThatDestroysItsObjectEndsTheGestureSafely) {
    struct Destroyer : PointerTrigger {
        void OnPointerDown(const PointerEvent&) override { DestroyImmediate(GetGameObject()); }
    };
    // Spans y 350 to 450, above the area's top edge at 300, so no recorder lies under it and the
    // journal stays empty until the button is pressed.
    GameObject* doomed = Element("Doomed", nullptr, {0, 400}, {100, 100})->GetGameObject();
    doomed->AddComponent<Destroyer>();
    // The press destroys the target, so the release half of the tap arrives when its handler is
    // already gone.
    Tap(At({0, 400}));
    Press(At({-150, 0}));
    EXPECT_EQ(Only("down"), Journal{"Button:down"});
}

TEST_F(EventRoutingTest, SelectedObjectHearsSelect) {
    UIEventSystem::Get().SetSelected(button->GetGameObject());
    EXPECT_EQ(Only("select"), Journal{"Button:select"});
    // Selecting the object that is already selected is not a change and sends no second select
    // event.
    UIEventSystem::Get().SetSelected(button->GetGameObject());
    EXPECT_EQ(Only("select").size(), 1u);
    Frame();
    Frame();
    EXPECT_EQ(Only("updateselected"), (Journal{"Button:updateselected", "Button:updateselected"}));
    // A press inside the selection keeps it; a press elsewhere drops it and the updates stop.
    Tap(At({-150, 0}));
    EXPECT_EQ(UIEventSystem::Get().Selected(), button->GetGameObject());
    Tap(At({150, 0}));
    EXPECT_EQ(UIEventSystem::Get().Selected(), nullptr);
    // The taps above may add updates of their own, so the count is taken after the selection is
    // dropped and must then stand still.
    const size_t updates = Only("updateselected").size();
    Frame();
    EXPECT_EQ(Only("updateselected").size(), updates);
}

}  // namespace

namespace {

// Uses a bare Engine instead of the fixture, which already has a canvas and so could not show the
// state before the first one.
TEST(UIEventSystemSetupTest, FirstCanvasBringsTheEventSystem) {
    engine::Engine e;
    EXPECT_EQ(e.GetSystem<engine::UIEventSystem>(), nullptr);
    engine::GameObject::Create("Canvas")->AddComponent<engine::Canvas>();
    EXPECT_NE(e.GetSystem<engine::UIEventSystem>(), nullptr);
}

}  // namespace
