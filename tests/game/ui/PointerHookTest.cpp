// The panel base's pointer hooks on a real canvas: clicks with and without the press animation,
// where a press is routed between a button and the area around it, drags, several pointers at
// once, and the flow-light loop of a button.
#include "InterfaceFixture.h"

#include "ui/EventTriggerListener.h"
#include "ui/UIButtonEffect.h"

#include "engine/assets/Material.h"

namespace interface_test {
namespace {

using Steps = std::vector<std::string>;

// Puts a 200 x 100 button with a smaller label as its first child into an opened recording panel,
// then lets the tests hang hooks on them and feed pointer events. An event is queued in the shared
// input and takes effect when a frame runs, so a test pushes, steps frames, and then compares the
// journal, where hooks and panel write in call order. Derived fixtures reuse the same button for
// the press animation and the flow-light loop. Since the journal is static, it has to be emptied
// after the setup and between gestures.
class PointerHookTest : public InterfaceTest {
protected:
    // The panel must have arrived before the elements are made, because they are created as
    // children of its transform.
    PointerHookTest() {
        panel = Load("UIMainPanel");
        button = Element("Button", panel->GetTransform(), {0, 0}, {200, 100});
        label = Element("Label", button->GetTransform(), {0, 0}, {100, 40});
        // Drops whatever opening the panel wrote, so that tests can compare the whole journal with
        // their own steps.
        Journal().clear();
    }
    // The text is captured by value, so the callback stays valid after the argument is gone. It
    // writes for example "click:Button", which shows both which hook ran and which object it was
    // handed.
    UIBase::GoCallback Note(const std::string& what) {
        return [what](engine::GameObject* go) { Journal().push_back(what + ":" + go->Name()); };
    }
    float Scale(engine::GameObject* go) const { return go->GetTransform()->LocalScale().x; }

    RecordingPanel* panel = nullptr;
    engine::GameObject* button = nullptr;
    engine::GameObject* label = nullptr;
};

TEST_F(PointerHookTest, AClickWithThePressAnimationShrinksWhileHeldThenCallsAndSounds) {
    panel->AddClickEvent(button, Note("click"), true, false, "1009");
    Press(At({0, 0}));
    // Press has already run one frame, so this makes five, about 0.083 s, which is past the 0.05 s
    // the shrinking takes.
    Frames(4);
    EXPECT_NEAR(Scale(button), 0.9f, 1e-4f) << "0.9 after 0.05 s";
    EXPECT_TRUE(Journal().empty()) << "the press alone is no click";
    Release(At({0, 0}));
    // The release runs a single frame, so both the callback and the sound have to come in that
    // frame, callback first.
    EXPECT_EQ(Journal(), (Steps{"click:Button", "audio:1009"}));
    Frames(4);
    EXPECT_NEAR(Scale(button), 1.0f, 1e-4f);
}

struct AnimationCase {
    bool isAni, isChild;
    float button, label;  // scales while held
};

// Takes the parameter through WithParamInterface because the fixture already derives from the test
// base; TestWithParam would bring in that base a second time.
class PressAnimationTest : public PointerHookTest, public ::testing::WithParamInterface<AnimationCase> {};

TEST_P(PressAnimationTest, AnimatesTheElementItsFirstChildOrNothing) {
    const AnimationCase c = GetParam();
    panel->AddClickEvent(button, Note("click"), c.isAni, c.isChild, "1009");
    Press(At({0, 0}));
    Frames(4);
    EXPECT_NEAR(Scale(button), c.button, 1e-4f);
    // The label's own scale is compared, so in the first case it stays 1.0 although it is drawn
    // smaller along with its button.
    EXPECT_NEAR(Scale(label), c.label, 1e-4f);
    Release(At({0, 0}));
    EXPECT_EQ(Journal(), (Steps{"click:Button", "audio:1009"}));
}

// In order: the button itself shrinks, its first child shrinks in its place, and nothing moves.
// The click and its sound are expected in all three.
INSTANTIATE_TEST_SUITE_P(Cases, PressAnimationTest,
                         ::testing::Values(AnimationCase{true, false, 0.9f, 1.0f}, AnimationCase{true, true, 1.0f, 0.9f},
                                           AnimationCase{false, false, 1.0f, 1.0f}));

TEST_F(PointerHookTest, ALaterRegistrationReplacesTheEarlierOne) {
    panel->AddClickEvent(button, Note("first"), false, false, "1");
    panel->AddClickEvent(button, Note("second"), false, false, "2");
    Press(At({0, 0}));
    Release(At({0, 0}));
    // Neither the first callback nor its sound "1" may remain; hooks that piled up would give four
    // entries here.
    EXPECT_EQ(Journal(), (Steps{"second:Button", "audio:2"}));
    EXPECT_EQ(button->GetComponents<EventTriggerListener>().size(), 1u) << "one relay however many hooks";
}

// A button in an area with a press hook takes its own presses; a bare picture of the area does not.
TEST_F(PointerHookTest, AButtonTakesItsPressesFromTheAreaAroundIt) {
    engine::GameObject* area = Element("Area", panel->GetTransform(), {0, 0}, {600, 800});
    // Inner covers heights 150 to 250 above the area's centre and Bare the same span below it, so
    // the two presses at +200 and -200 each hit just one of them, and both lie inside the area.
    engine::GameObject* inner = Element("Inner", area->GetTransform(), {0, 200}, {200, 100});
    engine::GameObject* bare = Element("Bare", area->GetTransform(), {0, -200}, {200, 100});
    panel->AddPointDownEvent(area, Note("area"));
    panel->AddClickEvent(inner, Note("click"), true, false, "1009");
    Press(At({0, 200}));
    Release(At({0, 200}));
    // No "area:Area" entry: the press stops at the nearest object with a relay and does not go on
    // to the parent.
    EXPECT_EQ(Journal(), (Steps{"click:Inner", "audio:1009"}));
    Journal().clear();
    Press(At({0, -200}));
    EXPECT_EQ(Journal(), (Steps{"area:Area"})) << "at once, on the press";
    Release(At({0, -200}));
    EXPECT_EQ(Journal(), (Steps{"area:Area"}));
    // Hooking the area must not put a relay on its children. Without one of its own, the picture
    // lets the press through to the area.
    EXPECT_EQ(bare->GetComponent<EventTriggerListener>(), nullptr);
}

// The hooks are set straight on the relay, past the panel's helpers, to fix the order of the two
// kinds: the plain one that gets the object, then the one that also gets the pointer event.
TEST_F(PointerHookTest, ThePressGoesToOnDownBeforeOnPointDownAndTheReleaseLikewise) {
    EventTriggerListener* relay = EventTriggerListener::Get(button);
    relay->onDown = Note("down");
    relay->onPointDown = [](engine::GameObject*, const engine::PointerEvent&) { Journal().push_back("pointdown"); };
    relay->onUp = Note("up");
    relay->onPointUp = [](engine::GameObject*, const engine::PointerEvent&) { Journal().push_back("pointup"); };
    Press(At({0, 0}));
    Release(At({0, 0}));
    EXPECT_EQ(Journal(), (Steps{"down:Button", "pointdown", "up:Button", "pointup"}));
}

TEST_F(PointerHookTest, ADragStartsOnceAndMovesAtEachStep) {
    panel->AddDragStartEvent(
        button, [](engine::GameObject* go, const engine::PointerEvent&) { Journal().push_back("start:" + go->Name()); });
    panel->AddDragEvent(button, [](engine::GameObject*, const engine::PointerEvent&) { Journal().push_back("drag"); });
    panel->AddDragEndEvent(button, [](engine::GameObject*, const engine::PointerEvent&) { Journal().push_back("end"); });
    Press(At({0, 0}));
    for (int i = 1; i <= 4; ++i) Move(At({30.0f * static_cast<float>(i), 0}));
    Release(At({120, 0}));
    ASSERT_FALSE(Journal().empty());
    EXPECT_EQ(Journal().front(), "start:Button");
    EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "start:Button"), 1);
    EXPECT_GE(std::count(Journal().begin(), Journal().end(), "drag"), 3);
    EXPECT_EQ(Journal().back(), "end");
}

// Whatever the pointers do, one gesture on a button is one action.
TEST_F(PointerHookTest, OneGestureIsOneAction) {
    panel->AddClickEvent(button, Note("click"), true, false, "1009");
    const glm::vec2 at = At({0, 0});
    using A = engine::PointerAction;
    // Each entry: the events of one frame.
    const std::vector<std::pair<const char*, std::vector<std::vector<engine::PointerInput>>>> gestures = {
        {"two presses in one frame", {{{A::Down, at, 0}, {A::Down, at, -1}}, {}, {{A::Up, at, 0}, {A::Up, at, -1}}, {}}},
        {"a touch, then the mouse while the touch holds",
         {{{A::Down, at, 0}}, {{A::Down, at, -1}}, {{A::Up, at, -1}}, {{A::Up, at, 0}}}},
        {"two fingers, one after the other, released in turn",
         {{{A::Down, at, 0}}, {{A::Down, at + glm::vec2(20, 0), 1}}, {{A::Up, at, 0}}, {{A::Up, at, 1}}}},
        {"a press that drags off and back",
         {{{A::Down, at, -1}},
          {{A::Move, at + glm::vec2(150, 0), -1}},
          {{A::Move, at + glm::vec2(300, 0), -1}},
          {{A::Move, at, -1}},
          {{A::Up, at, -1}}}},
    };
    for (const auto& [what, frames] : gestures) {
        Journal().clear();
        for (const auto& events : frames) {
            for (const engine::PointerInput& e : events) engine::Input::Get().Push(e);
            Frame();
        }
        Frames(2);
        EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "click:Button"), 1) << what;
    }
    // A press that is dragged off the button and let go there is no click.
    Journal().clear();
    Press(at);
    Move(at + glm::vec2(300, 0));
    Release(at + glm::vec2(300, 0));
    EXPECT_TRUE(Journal().empty());
}

class FlowlightTest : public PointerHookTest {
protected:
    // Gives -1 while the picture has no material of its own, a value that fails the comparisons
    // with a running sweep.
    float XOffset() const {
        const auto& m = button->GetComponent<engine::Image>()->GetMaterial();
        return m ? m->GetFloat("_XOffset") : -1.0f;
    }
    /// Runs frames up to a time since the effect started.
    void RunTo(float seconds) {
        // The small margin keeps summed rounding from adding a frame: 0.05 s is three frames, not
        // four. Times count from the start of the effect, so they must rise from call to call;
        // going from 0.05 to 0.35 runs 18 more frames.
        while (elapsed + 1e-4f < seconds) {
            Frame();
            elapsed += 1.0f / 60.0f;
        }
    }
    float elapsed = 0.0f;
};

TEST_F(FlowlightTest, ALightBandSweepsTheButtonThenItPulsesWithAFlash) {
    panel->AddBtnFlowlightEffect(button, true);
    // The repeated call must reuse the component, as two loops would both drive the same scale and
    // material.
    panel->AddBtnFlowlightEffect(button, true);
    EXPECT_EQ(button->GetComponents<UIButtonEffect>().size(), 1u);
    auto* effect = button->GetComponent<UIButtonEffect>();
    engine::GameObject* mask = effect->Mask();
    ASSERT_NE(mask, nullptr);
    EXPECT_EQ(mask->Name(), "Mask");
    EXPECT_EQ(mask->GetTransform()->Parent(), button->GetTransform());
    // The mask has the button's own size, so the flash covers it exactly.
    EXPECT_EQ(dynamic_cast<engine::RectTransform*>(mask->GetTransform())->SizeDelta(), glm::vec2(200, 100));
    auto alpha = [&] { return mask->GetComponent<engine::Image>()->GetColor().a; };
    EXPECT_EQ(alpha(), 0.0f);

    RunTo(0.05f);
    EXPECT_EQ(button->GetComponent<engine::Image>()->GetMaterial(), nullptr) << "a short pause first";
    RunTo(0.35f);
    EXPECT_EQ(button->GetComponent<engine::Image>()->GetMaterial(), store->Load<engine::Material>("Flowlight"));
    const float early = XOffset();
    RunTo(0.6f);
    const float half = XOffset();
    EXPECT_GT(early, 0.0f);
    EXPECT_GT(half, early) << "the band moves across";
    // Stops on the first frame at or after 1.08 s, the 65th, at about 1.083 s; the tolerance of
    // 0.01 covers that step.
    RunTo(1.08f);
    EXPECT_NEAR(XOffset(), 1.08f, 0.01f) << "and leaves the button";
    RunTo(1.2f);
    EXPECT_EQ(button->GetComponent<engine::Image>()->GetMaterial(), nullptr) << "back to the plain picture";
    // From here the pulse is sampled at its turning points: 0.9, then 1.3 with the flash at its
    // brightest, 0.9 with the flash gone, and back to 1.0.
    RunTo(1.28f);
    EXPECT_NEAR(Scale(button), 0.9f, 0.02f);
    RunTo(1.5f);
    EXPECT_NEAR(Scale(button), 1.3f, 0.02f);
    EXPECT_NEAR(alpha(), 1.0f, 0.05f);
    RunTo(1.7f);
    EXPECT_NEAR(Scale(button), 0.9f, 0.02f);
    EXPECT_NEAR(alpha(), 0.0f, 0.05f);
    RunTo(1.9f);
    EXPECT_NEAR(Scale(button), 1.0f, 0.02f);
    // One pass lasts 2.4 s, then the band sweeps again.
    RunTo(2.4f + 0.6f);
    EXPECT_NEAR(XOffset(), half, 0.02f);

    // The loop goes with its component.
    engine::DestroyImmediate(effect);
    // The effect is removed 0.6 s into its second pass. These frames let a running change finish;
    // the next 30 would reach 1.6 s into the pass, amid the pulse, so a loop still alive would
    // alter the scale.
    Frames(30);
    const float settled = Scale(button);
    Frames(30);
    EXPECT_EQ(Scale(button), settled);
}

TEST_F(FlowlightTest, WithoutTheFlashThereIsNoMaskAndTheButtonStillPulses) {
    panel->AddBtnFlowlightEffect(button, false);
    EXPECT_EQ(button->GetComponent<UIButtonEffect>()->Mask(), nullptr);
    EXPECT_EQ(button->GetTransform()->Find("Mask"), nullptr);
    // The same peak at the same moment as with the flash: the pulse does not depend on the mask.
    RunTo(1.5f);
    EXPECT_NEAR(Scale(button), 1.3f, 0.02f);
}

}  // namespace
}  // namespace interface_test
