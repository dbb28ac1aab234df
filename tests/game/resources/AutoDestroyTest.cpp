/*
 * Checks that an object carrying AutoDestroy is removed once a physics step finds its world height
 * below -5, and that the callback given to Initi is told once. Body() builds the object and leaves
 * its component in watcher, the test sets a callback if it needs one, and Step() runs the check.
 * Removal is observed through engine::Ref handles, which compare equal to null once their object
 * is gone.
 */
#include "game/resources/AutoDestroy.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class AutoDestroyTest : public ::testing::Test {
protected:
    // Each call overwrites watcher, so after two bodies it refers to the later one. No step runs
    // in here, which leaves the test time to call Initi or to reparent the body.
    engine::GameObject* Body(float y) {
        auto* go = engine::GameObject::Create("Fill");
        go->GetTransform()->SetPosition({0.0f, y, 0.0f});
        watcher = go->AddComponent<AutoDestroy>();
        return go;
    }
    // One frame of exactly one physics step.
    void Step() { engine.Frame(0.02); }

    engine::Engine engine;
    AutoDestroy* watcher = nullptr;
};

struct HeightCase {
    float y;
    bool removed;
};

class FallOutHeightTest : public AutoDestroyTest, public ::testing::WithParamInterface<HeightCase> {};

// The first step decides the case. The second would expose a repeated callback or a late removal.
TEST_P(FallOutHeightTest, OnlyStrictlyBelowTheLineIsRemoved) {
    engine::Ref<engine::GameObject> go = Body(GetParam().y);
    int calls = 0;
    watcher->Initi([&] { ++calls; });
    Step();
    Step();
    EXPECT_EQ(calls, GetParam().removed ? 1 : 0);
    EXPECT_EQ(go == nullptr, GetParam().removed);
}

// The values bracket the limit: -5.0 is still kept, -5.01 is removed.
INSTANTIATE_TEST_SUITE_P(Heights, FallOutHeightTest,
                         ::testing::Values(HeightCase{-5.0f, false}, HeightCase{-5.01f, true}, HeightCase{0.0f, false},
                                           HeightCase{-4.99f, false}, HeightCase{-100.0f, true}));

TEST_F(AutoDestroyTest, TheWorldHeightCountsNotTheLocalOne) {
    auto* board = engine::GameObject::Create("Board");
    board->GetTransform()->SetPosition({0.0f, -6.0f, 0.0f});
    engine::Ref<engine::GameObject> low = Body(0.0f);
    // Passing false keeps the local position, so this body moves to 0 - 6 = -6 in the world and
    // the other one to -7 + 10 = 3. Keeping the world position instead would reverse both results.
    low->GetTransform()->SetParent(board->GetTransform(), false);
    auto* raised = engine::GameObject::Create("Raised");
    raised->GetTransform()->SetPosition({0.0f, 10.0f, 0.0f});
    engine::Ref<engine::GameObject> high = Body(-7.0f);
    high->GetTransform()->SetParent(raised->GetTransform(), false);
    Step();
    EXPECT_EQ(low, nullptr) << "local 0 under a board at -6 is below the line";
    EXPECT_TRUE(high) << "local -7 under an object at 10 stands at 3";
}

TEST_F(AutoDestroyTest, WithoutACallbackTheBodyGoesAllTheSame) {
    engine::Ref<engine::GameObject> go = Body(-6.0f);
    Step();
    EXPECT_EQ(go, nullptr);
}

TEST_F(AutoDestroyTest, ASecondInitiReplacesTheFirst) {
    engine::Ref<engine::GameObject> go = Body(-6.0f);
    std::vector<std::string> calls;
    watcher->Initi([&] { calls.push_back("first"); });
    watcher->Initi([&] { calls.push_back("second"); });
    Step();
    EXPECT_EQ(calls, (std::vector<std::string>{"second"}));
    EXPECT_EQ(go, nullptr);
}

// The height is tested again at each step, not just once at the start: -4 passes the first step,
// -5.5 is caught by the next.
TEST_F(AutoDestroyTest, ABodyFallingThroughTheLineIsRemovedAtTheStepThatFindsIt) {
    engine::Ref<engine::GameObject> go = Body(-4.0f);
    int calls = 0;
    watcher->Initi([&] { ++calls; });
    Step();
    EXPECT_TRUE(go);
    go->GetTransform()->SetPosition({0.0f, -5.5f, 0.0f});
    Step();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(go, nullptr);
}

TEST_F(AutoDestroyTest, SeveralStepsInOneFrameTellTheOwnerOnce) {
    // The object stays until the end of the frame, while the frame runs three physics steps.
    engine::Ref<engine::GameObject> go = Body(-6.0f);
    int calls = 0;
    watcher->Initi([&] { ++calls; });
    // 0.06 s holds three steps of 0.02 s. The body is still at -6 in the second and third, so the
    // watcher has to remember that it has already reported.
    engine.Frame(0.06);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(go, nullptr);
}

// Both ways in which a callback can destroy the component that is calling it.
struct SelfRemovalCase {
    const char* name;
    bool wholeObject;  ///< the callback destroys the watcher's object, else only the watcher
};

class CallbackDestroysTheWatcherTest : public AutoDestroyTest, public ::testing::WithParamInterface<SelfRemovalCase> {};

TEST_P(CallbackDestroysTheWatcherTest, TheWatcherTouchesNothingOfItsOwnAfterTheCallback) {
    engine::GameObject* body = Body(-6.0f);
    engine::Ref<engine::GameObject> go = body;
    const bool wholeObject = GetParam().wholeObject;
    int calls = 0;
    // The callback goes on after the destruction, as a forgetting owner's bookkeeping would.
    watcher->Initi([&calls, body, target = watcher, wholeObject] {
        // The watcher is gone when DestroyImmediate returns, while its own step is still on the
        // call stack. Whatever it needs afterwards, such as the object to remove, must have been
        // taken before the callback.
        if (wholeObject) engine::DestroyImmediate(body);
        else engine::DestroyImmediate(target);
        // The counter is reached through the closure, so the callable itself must also outlive the
        // watcher it was given to.
        ++calls;
    });
    Step();
    Step();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(go, nullptr) << "the object goes even when the callback took only its watcher";
}

// The last argument names each test after its case instead of its index.
INSTANTIATE_TEST_SUITE_P(Removals, CallbackDestroysTheWatcherTest,
                         ::testing::Values(SelfRemovalCase{"WholeObject", true}, SelfRemovalCase{"WatcherOnly", false}),
                         [](const ::testing::TestParamInfo<SelfRemovalCase>& info) { return std::string(info.param.name); });

}  // namespace
