#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"

#include "engine/assets/AssetStore.h"
#include "engine/assets/CheckAssets.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <limits>
#include <sstream>

namespace {

using engine::Animator;
using engine::AnimatorController;

// A logo that idles, leaves on a trigger, and comes back by itself after its exit clip.
constexpr const char* kLogo = R"({
  // comments are allowed, as in every store file
  "parameters": [{"name": "Hide", "type": "trigger"}, {"name": "Big", "type": "bool"}, {"name": "Speed", "type": "float", "default": 1}],
  "clips": {
    "Idle": {"length": 1, "loop": true, "curves": [
      {"path": "", "property": "localScale", "keys": [[0, 1, 1, 1], [0.5, 2, 2, 2], [1, 1, 1, 1]]}]},
    "Leave": {"length": 0.5, "curves": [
      {"path": "Pic", "property": "color", "keys": [[0, 1, 1, 1, 1], [0.5, 1, 1, 1, 0]]},
      {"path": "Pic", "property": "localPosition", "keys": [[0, 0, 0, 0], [0.5, 0, 100, 0]]},
      {"path": "Pic", "property": "active", "keys": [[0, true], [0.4, false]]}],
      "events": [{"time": 0.25, "function": "Halfway", "data": "half"}]}
  },
  "layers": [{"name": "Base Layer", "default": "Shown", "states": [
    {"name": "Shown", "clip": "Idle", "transitions": [
      {"to": "Gone", "conditions": [{"parameter": "Hide"}]},
      {"to": "Huge", "conditions": [{"parameter": "Big", "mode": "if"}, {"parameter": "Speed", "mode": "greater", "threshold": 2}]}]},
    {"name": "Gone", "clip": "Leave", "transitions": [{"to": "Shown", "exitTime": 1}]},
    {"name": "Huge", "speed": 2}]}]
})";

struct EventLog : public engine::Behaviour, public engine::AnimationEventReceiver {
    std::vector<std::string> calls;
    void OnAnimationEvent(std::string_view f, std::string_view d) override {
        calls.push_back(std::string(f) + ":" + std::string(d));
    }
};

// The engine is a member, so it exists before SetUp creates the objects. The raw pointers are
// borrowed; nothing in the fixture deletes them.
class AnimatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        logo = engine::GameObject::Create("Logo");
        // The name matters: the Leave curves find their target by the path "Pic", while the empty
        // path in Idle means the animator's own object.
        pic = engine::GameObject::Create("Pic", logo->GetTransform());
        image = pic->AddComponent<engine::Image>();
        events = logo->AddComponent<EventLog>();
        animator = logo->AddComponent<Animator>();
        auto c = AnimatorController::Parse(kLogo, "Logo.anim.json");
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs on an animator
        // without its controller.
        ASSERT_NE(c, nullptr);
        animator->SetController(c);
    }
    bool In(const char* state) const { return animator->GetCurrentAnimatorStateInfo(0).IsName(state); }
    engine::Engine engine;
    engine::GameObject* logo = nullptr;
    engine::GameObject* pic = nullptr;
    engine::Image* image = nullptr;
    EventLog* events = nullptr;
    Animator* animator = nullptr;
};

TEST_F(AnimatorTest, StateInfoUsesFullPathHashes) {
    engine::AnimatorStateInfo info = animator->GetCurrentAnimatorStateInfo(0);
    // The full path is the layer's name, a dot and the state's name; the short hash covers the
    // state's name alone.
    EXPECT_EQ(info.fullPathHash, Animator::StringToHash("Base Layer.Shown"));
    EXPECT_EQ(info.shortNameHash, Animator::StringToHash("Shown"));
    EXPECT_NE(Animator::StringToHash("Base Layer.Shown"), Animator::StringToHash("Base Layer.Gone"));
    EXPECT_TRUE(info.loop);
    animator->Advance(0.25f);
    EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.25f);
    animator->Advance(1.0f);
    EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 1.25f);  // a loop counts on
    // Asking for a layer that does not exist gives an empty info with hash 0.
    EXPECT_EQ(animator->GetCurrentAnimatorStateInfo(5).fullPathHash, 0);
}

TEST_F(AnimatorTest, ClipsKeyScaleColourPositionAndActiveState) {
    EXPECT_EQ(logo->GetTransform()->LocalScale(), glm::vec3(1));  // the first pose shows at once
    animator->Advance(0.25f);
    // A quarter second is halfway between the keys at 0 s (scale 1) and 0.5 s (scale 2), hence
    // 1.5.
    EXPECT_FLOAT_EQ(logo->GetTransform()->LocalScale().x, 1.5f);
    animator->Advance(0.5f);  // 0.75 s: on the way down
    EXPECT_FLOAT_EQ(logo->GetTransform()->LocalScale().y, 1.5f);
    animator->Advance(0.5f);  // 1.25 s wraps to 0.25 s
    EXPECT_FLOAT_EQ(logo->GetTransform()->LocalScale().z, 1.5f);

    animator->SetTrigger("Hide");
    // A step of zero length still takes the open transition, so Gone starts at exactly 0 s and the
    // times below count from there.
    animator->Advance(0.0f);
    ASSERT_TRUE(In("Gone"));
    animator->Advance(0.25f);
    // Leave lasts 0.5 s, so 0.25 s is its middle: alpha has gone from 1 to 0.5 and y from 0 to 50.
    EXPECT_FLOAT_EQ(image->GetColor().a, 0.5f);
    EXPECT_FLOAT_EQ(pic->GetTransform()->LocalPosition().y, 50.0f);
    EXPECT_TRUE(pic->ActiveSelf());
    animator->Advance(0.2f);  // 0.45 s: the step key switched the picture off
    EXPECT_FALSE(pic->ActiveSelf());
    // At 0.45 s of 0.5 s a tenth of the fade is left; the colour goes on being written although
    // the object is inactive.
    EXPECT_NEAR(image->GetColor().a, 0.1f, 1e-5f);
}

TEST_F(AnimatorTest, TriggersAreUsedUpAndExitTimesWait) {
    animator->Advance(0.1f);
    EXPECT_TRUE(In("Shown"));
    animator->SetTrigger("Hide");
    animator->Advance(0.1f);
    EXPECT_TRUE(In("Gone"));
    // The step that changes state spends none of its 0.1 s in the new one.
    EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.0f);
    // The exit clip plays to its end before the way back opens, and the used trigger does not fire again.
    animator->Advance(0.45f);
    EXPECT_TRUE(In("Gone"));
    // This brings the clip from 0.45 s to 0.5 s, normalized time 1, and the exit time is tested
    // after the time has moved, so the same step leads back to Shown.
    animator->Advance(0.05f);
    EXPECT_TRUE(In("Shown"));
    animator->Advance(0.1f);
    EXPECT_TRUE(In("Shown"));

    // A trigger reset before the step lets nothing through.
    animator->SetTrigger("Hide");
    animator->ResetTrigger("Hide");
    animator->Advance(0.1f);
    EXPECT_TRUE(In("Shown"));
}

// The way to Huge needs Big to be set and Speed to be above 2; the parameter's default of 1 holds
// it shut at first.
TEST_F(AnimatorTest, EveryConditionMustHold) {
    animator->SetBool("Big", true);
    animator->Advance(0.1f);
    EXPECT_TRUE(In("Shown"));  // Speed is 1, not above 2
    animator->SetFloat("Speed", 3);
    animator->Advance(0.1f);
    EXPECT_TRUE(In("Huge"));
    EXPECT_TRUE(animator->GetBool("Big"));  // bools stay set
    animator->Advance(0.25f);               // a state speed of 2
    // Huge has no clip and counts as one second long: 0.25 s at speed 2 gives 0.5.
    EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f);

    engine::LogCapture log;
    animator->SetTrigger("Nope");
    animator->SetFloat("Big", 1);  // a bool is not a float
    // One warning for the unknown name and one for the wrong type. The count is taken before the
    // Play calls, so anything they log is not part of it.
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 2u);
    // Play switches at once, with no Advance in between, and ignores transitions; an unknown name
    // leaves the current state alone.
    animator->Play("Base Layer.Gone");
    EXPECT_TRUE(In("Gone"));
    animator->Play("Nowhere");
    EXPECT_TRUE(In("Gone"));
}

// Halfway sits at 0.25 s. The steps end at 0.2 s, 0.3 s and 0.4 s, so only the second crosses it,
// and the third must not send it again.
TEST_F(AnimatorTest, EventsFireOnceWhenTheirTimePasses) {
    animator->SetTrigger("Hide");
    animator->Advance(0.0f);
    animator->Advance(0.2f);
    EXPECT_TRUE(events->calls.empty());
    animator->Advance(0.1f);
    animator->Advance(0.1f);
    EXPECT_EQ(events->calls, (std::vector<std::string>{"Halfway:half"}));
}

TEST_F(AnimatorTest, PlaysInTheFramesUpdate) {
    engine.Frame(0.02);
    engine.Frame(0.02);
    EXPECT_GT(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.0f);
    animator->SetSpeed(0);
    float t = animator->GetCurrentAnimatorStateInfo(0).normalizedTime;
    engine.Frame(0.02);
    // Exact equality is meant: at speed 0 the frame must add nothing at all.
    EXPECT_EQ(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, t);
}

// Keys built straight into their vector, so its capacity ends with the last key and ASan sees any
// read past it.
TEST(AnimCurveTest, SamplingStaysInsideTheKeysForAnyTime) {
    engine::AnimCurve curve;
    curve.property = engine::AnimProperty::LocalScale;
    curve.times = {0.0f, 1.0f};
    curve.values = {glm::vec4(1), glm::vec4(3)};
    curve.times.shrink_to_fit();
    curve.values.shrink_to_fit();
    struct Case {
        float time;
        float expected;
    };
    const float inf = std::numeric_limits<float>::infinity();
    const Case cases[] = {{std::numeric_limits<float>::quiet_NaN(), 1.0f},
                          {-inf, 1.0f},
                          {inf, 3.0f},
                          {3e38f, 3.0f},
                          {-3e38f, 1.0f},
                          {0.5f, 2.0f}};
    for (const Case& c : cases) EXPECT_EQ(curve.Sample(c.time).x, c.expected) << c.time;
}

// A state played at a speed the reader would refuse: its time overflows, and the pose must still
// come from the clip's own keys.
TEST_F(AnimatorTest, AStateWhoseTimeOverflowsKeepsToItsKeys) {
    auto c = AnimatorController::Parse(kLogo, "Logo.anim.json");
    ASSERT_NE(c, nullptr);
    c->layers[0].states[0].speed = 3e38f;
    // No spare capacity after the last key, so that a read past it is seen.
    for (auto& curve : c->clips[static_cast<size_t>(c->layers[0].states[0].clip)].curves) {
        curve.times.shrink_to_fit();
        curve.values.shrink_to_fit();
    }
    animator->SetController(c);
    // Some sixty frames take the state's time past the largest float.
    for (int i = 0; i < 100; ++i) engine.Frame(0.02);
    float scale = logo->GetTransform()->LocalScale().x;
    EXPECT_GE(scale, 1.0f);
    EXPECT_LE(scale, 2.0f);
}

TEST(AnimatorControllerTest, BrokenFilesNameThePlaceAndLoadNothing) {
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"[1, 2", "file:"},
        {R"({"layers": []})", "layers: expected a list of at least one layer"},
        {R"({"layers": [{"name": "L", "states": [{"name": "A", "clip": "Missing"}]}]})",
         "layers[0].states[0].clip: no clip named \"Missing\""},
        {R"({"layers": [{"name": "L", "states": [{"name": "A", "transitions": [{"to": "B", "exitTime": 1}]}]}]})",
         "layers[0].states[0].transitions[0].to: no state named \"B\""},
        {R"({"layers": [{"name": "L", "states": [{"name": "A", "transitions": [{"to": "A"}]}]}]})",
         "a transition needs conditions or an exit time"},
        {R"({"layers": [{"name": "L", "states": [{"name": "A", "transitions": [{"to": "A", "conditions": [{"parameter": "P"}]}]}]}]})",
         "no parameter named \"P\""},
        {R"({"clips": {"C": {"length": 1, "curves": [{"property": "size", "keys": [[0, 1]]}]}}, "layers": [{"name": "L", "states": [{"name": "A"}]}]})",
         "clips.C.curves[0].property"},
        {R"({"clips": {"C": {"length": 1, "curves": [{"property": "localScale", "keys": [[0, 1]]}]}}, "layers": [{"name": "L", "states": [{"name": "A"}]}]})",
         "clips.C.curves[0].keys[0]: expected [time, 3 value(s)]"},
        {R"({"clips": {"C": {"length": 1, "curves": [{"property": "active", "keys": [[1, 1], [0, 0]]}]}}, "layers": [{"name": "L", "states": [{"name": "A"}]}]})",
         "key times must not go back"},
        {R"({"clips": {"C": {"length": 0}}, "layers": [{"name": "L", "states": [{"name": "A"}]}]})", "clips.C.length"},
        {R"({"layers": [{"name": "L", "default": "Z", "states": [{"name": "A"}]}]})",
         "layers[0].default: no state named \"Z\""},
        {R"({"layers": [{"name": "L", "states": [{"name": "A", "speed": "fast"}]}]})", "file:"},
        {R"({"layers": [{"name": "L", "states": [{"name": "A", "speed": 3e38}]}]})",
         "layers[0].states[0].speed: expected a speed between -1000 and 1000"},
        {R"({"layers": [{"name": "L", "states": [{"name": "A", "speed": -1e39}]}]})", "layers[0].states[0].speed"},
        {R"({"layers": [{"name": "L", "states": [{"name": "A", "speed": 1000.5}]}]})", "layers[0].states[0].speed"},
    };
    for (const Case& c : cases) {
        engine::LogCapture log;
        EXPECT_EQ(AnimatorController::Parse(c.text, "Bad.anim.json"), nullptr) << c.text;
        ASSERT_GE(log.Count(engine::LogLevel::Error), 1u) << c.text;
        EXPECT_EQ(log.Entries()[0].text.rfind("Bad.anim.json: ", 0), 0u);
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, c.message)) << c.text << "\n got: " << log.Entries()[0].text;
    }
}

TEST(AnimatorControllerTest, LoadsFromTheStoreAndTheAssetCheckSeesBrokenFiles) {
    TempDir dir;
    dir.Write("UI/Anim/Logo.anim.json", kLogo);
    engine::AssetStore store(dir.Root());
    // The path leaves out the .anim.json ending of the file written above.
    auto c = store.Load<AnimatorController>("UI/Anim/Logo");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->layers[0].states.size(), 3u);
    // The result is an index into the layer's states in file order: Shown 0, Gone 1, Huge 2.
    EXPECT_EQ(c->FindState(0, "Base Layer.Huge"), 2);
    std::ostringstream clean;
    EXPECT_EQ(engine::CheckAssets(dir.Root(), clean), 0) << clean.str();

    // Valid JSON with a bad reference: the state names a clip, but the file defines none. The
    // intact logo file stays beside it.
    dir.Write("UI/Anim/Broken.anim.json", R"({"layers": [{"name": "L", "states": [{"name": "A", "clip": "Nope"}]}]})");
    std::ostringstream out;
    EXPECT_EQ(engine::CheckAssets(dir.Root(), out), 1);
    EXPECT_NE(out.str().find("UI/Anim/Broken.anim.json: layers[0].states[0].clip"), std::string::npos) << out.str();
}

}  // namespace
