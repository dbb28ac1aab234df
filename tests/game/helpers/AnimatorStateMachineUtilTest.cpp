#include "game/helpers/AnimatorStateMachineUtil.h"

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

#include <gtest/gtest.h>

namespace {

using AnimatorStateMachineUtil::StateEnterMethod;
using AnimatorStateMachineUtil::StateExitMethod;
using AnimatorStateMachineUtil::StateUpdateMethod;
using Binder = AnimatorStateMachineUtil::AnimatorStateMachineUtil;

std::vector<std::string>& Journal() {
    static std::vector<std::string> j;
    return j;
}

// Closed moves to Opening on the trigger; Opening needs no trigger and goes back once its exit
// time of 1 is reached. The tags below name these states with the layer in front, as in "Base
// Layer.Closed".
constexpr const char* kDoor = R"({
  "parameters": [{"name": "Open", "type": "trigger"}],
  "layers": [{"name": "Base Layer", "states": [
    {"name": "Closed", "transitions": [{"to": "Opening", "conditions": [{"parameter": "Open"}]}]},
    {"name": "Opening", "transitions": [{"to": "Closed", "exitTime": 1}]}]}]
})";

class Door : public engine::Behaviour {
public:
    void EnterClosed() { Journal().push_back("Door enter Closed"); }
    void ExitClosed() { Journal().push_back("Door exit Closed"); }
    void EnterOpening(engine::Animator& a) {
        Journal().push_back(std::string("Door enter Opening with animator ") +
                            (a.GetGameObject() == GetGameObject() ? "here" : "elsewhere"));
    }
    void UpdateOpening() { Journal().push_back("Door update Opening"); }
    void Wrong(int) { Journal().push_back("Door wrong"); }
    void AlsoWrong(engine::Transform&) { Journal().push_back("Door also wrong"); }
    virtual void Both() { Journal().push_back("Door both"); }
    void Untagged() { Journal().push_back("Door untagged"); }

    static void StateMethods(AnimatorStateMachineUtil::StateMethodTable<Door>& t) {
        // An entry holds a name, a method pointer and its tags, if it has them: Both has two,
        // while Untagged has none and so is not expected from a step.
        t.Method("EnterClosed", &Door::EnterClosed, StateEnterMethod("Base Layer.Closed"))
            .Method("ExitClosed", &Door::ExitClosed, StateExitMethod("Base Layer.Closed"))
            .Method("EnterOpening", &Door::EnterOpening, StateEnterMethod("Base Layer.Opening"))
            .Method("UpdateOpening", &Door::UpdateOpening, StateUpdateMethod("Base Layer.Opening"))
            .Method("Wrong", &Door::Wrong, StateEnterMethod("Base Layer.Opening"))
            .Method("AlsoWrong", &Door::AlsoWrong, StateEnterMethod("Base Layer.Opening"))
            .Method("Both", &Door::Both, StateEnterMethod("Base Layer.Opening"), StateExitMethod("Base Layer.Opening"))
            .Method("Untagged", &Door::Untagged);
    }
};

// Overrides Both without tagging it again: the tags of the overridden declaration still bind.
class Gate : public Door {
public:
    void Both() override { Journal().push_back("Gate both"); }
    static void StateMethods(AnimatorStateMachineUtil::StateMethodTable<Gate>& t) { t.Method("Both", &Gate::Both); }
};

class Lamp : public engine::Behaviour {
public:
    // Reacts to the same state as Door does, which lets a test see how the handlers of two
    // components interleave.
    void Lit() { Journal().push_back("Lamp enter Opening"); }
    static void StateMethods(AnimatorStateMachineUtil::StateMethodTable<Lamp>& t) {
        t.Method("Lit", &Lamp::Lit, StateEnterMethod("Base Layer.Opening"));
    }
};

}  // namespace

// The second argument repeats the C++ base class. For Gate that is Door, where the tags of Both
// are declared.
GLUESORT_REGISTER_STATE_METHODS(Door, engine::Behaviour);
GLUESORT_REGISTER_STATE_METHODS(Gate, Door);
GLUESORT_REGISTER_STATE_METHODS(Lamp, engine::Behaviour);

namespace {

class BinderTest : public ::testing::Test {
protected:
    // First is the behaviour under test, and lampFirst decides whether Lamp is added before or
    // after it. That position matters because handlers of the same kind are called in component
    // order.
    template <class First>
    void Build(bool lampFirst = false) {
        Journal().clear();
        go = engine::GameObject::Create("Door");
        if (lampFirst) go->AddComponent<Lamp>();
        go->AddComponent<First>();
        if (!lampFirst) go->AddComponent<Lamp>();
        animator = go->AddComponent<engine::Animator>();
        animator->SetController(engine::AnimatorController::Parse(kDoor, "Door.anim.json"));
        binder = go->AddComponent<Binder>();
    }
    engine::Engine engine;
    engine::GameObject* go = nullptr;
    engine::Animator* animator = nullptr;
    Binder* binder = nullptr;
};

TEST_F(BinderTest, ExitOldThenEnterNewThenUpdateInOneStep) {
    Build<Door>();
    binder->AutoUpdate = false;
    binder->StateMachineUpdate();  // the first step enters the starting state
    EXPECT_EQ(Journal(), (std::vector<std::string>{"Door enter Closed"}));
    Journal().clear();
    // The animator is still in Closed, so its enter handler does not run again, and no update
    // handler is tagged for Closed.
    binder->StateMachineUpdate();
    EXPECT_TRUE(Journal().empty());

    animator->SetTrigger("Open");
    animator->Advance(0.1f);
    // One step reports the exit from the old state, then the enters, then the update of the new
    // state. Among the enters, those without a parameter come first across both components, so
    // EnterOpening follows Lamp's line although Door lists it before Both.
    binder->StateMachineUpdate();
    // Parameters of another type are not bound; a method with two tags binds once per tag.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"Door exit Closed", "Door both", "Lamp enter Opening",
                                                   "Door enter Opening with animator here", "Door update Opening"}));
    Journal().clear();
    binder->StateMachineUpdate();
    EXPECT_EQ(Journal(), (std::vector<std::string>{"Door update Opening"}));

    Journal().clear();
    animator->Advance(1.0f);  // the exit time leads back
    // Both now runs through its exit tag. UpdateOpening stays silent because the update phase
    // looks at the new state, Closed.
    binder->StateMachineUpdate();
    EXPECT_EQ(Journal(), (std::vector<std::string>{"Door both", "Door enter Closed"}));
    EXPECT_EQ(binder->HashToAnimString.at(engine::Animator::StringToHash("Base Layer.Opening")), "Base Layer.Opening");
}

TEST_F(BinderTest, ComponentsAreCalledInTheObjectsOrder) {
    Build<Door>(true);
    binder->AutoUpdate = false;
    // The animator reaches Opening before the binder's first step, so the binder does not see
    // Closed and no enter or exit line for it is expected.
    animator->SetTrigger("Open");
    animator->Advance(0.1f);
    binder->StateMachineUpdate();
    EXPECT_EQ(Journal(), (std::vector<std::string>{"Lamp enter Opening", "Door both", "Door enter Opening with animator here",
                                                   "Door update Opening"}));
}

TEST_F(BinderTest, AnOverrideKeepsTheTagsItOverrides) {
    Build<Gate>();
    binder->AutoUpdate = false;
    animator->Play("Opening");
    binder->StateMachineUpdate();
    // Gate lists only Both: its own class's methods bind, and Door's other methods do not.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"Gate both", "Lamp enter Opening"}));
}

TEST_F(BinderTest, AutoUpdateRunsInTheFrameAndOffWaitsForTheOwner) {
    Build<Door>();
    // AutoUpdate is left at its default here, and the frame alone makes the binder take its first
    // step.
    engine.Frame(0.02);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"Door enter Closed"}));

    Journal().clear();
    binder->AutoUpdate = false;
    animator->SetTrigger("Open");
    engine.Frame(0.02);
    engine.Frame(0.02);
    EXPECT_TRUE(Journal().empty());
    // The frames have already carried the animator into Opening. The binder reports that change at
    // this call, beginning with the exit from Closed.
    binder->StateMachineUpdate();
    EXPECT_EQ(Journal().front(), "Door exit Closed");
}

// A handler that destroys the object ends the step without touching the binder again.
class Breaker : public engine::Behaviour {
public:
    void Break() {
        Journal().push_back("Breaker");
        engine::DestroyImmediate(GetGameObject());
    }
    static void StateMethods(AnimatorStateMachineUtil::StateMethodTable<Breaker>& t) {
        t.Method("Break", &Breaker::Break, StateEnterMethod("Base Layer.Closed"));
    }
};

}  // namespace

GLUESORT_REGISTER_STATE_METHODS(Breaker, engine::Behaviour);

namespace {

TEST_F(BinderTest, AHandlerMayDestroyTheObject) {
    Journal().clear();
    go = engine::GameObject::Create("Door");
    // Breaker is added before Door, so Door's EnterClosed is still due in the same step when the
    // object goes. Its absence from the journal shows that the step stopped there.
    go->AddComponent<Breaker>();
    go->AddComponent<Door>();
    animator = go->AddComponent<engine::Animator>();
    animator->SetController(engine::AnimatorController::Parse(kDoor, "Door.anim.json"));
    binder = go->AddComponent<Binder>();
    binder->AutoUpdate = false;
    // The handler destroys the object during this call, so go, animator and binder must not be
    // used afterwards; the journal can still be read.
    binder->StateMachineUpdate();
    EXPECT_EQ(Journal(), (std::vector<std::string>{"Breaker"}));
}

}  // namespace
