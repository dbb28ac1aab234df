// Which methods a machine binds: the one-tag rule, name parsing, the two tables it reads and errors.
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "game/flow/GameTypes.h"
#include "game/flow/Singleton.h"
#include "game/flow/StateMachine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace flowbind {

// Declared and listed as 1, 0, 2, so a result in ascending order cannot come from the listing
// order by accident.
enum class Step : int { One = 1, Zero = 0, Two = 2 };  // listed out of order on purpose
enum class Nothing : int {};

}  // namespace flowbind

// A specialization has to stand in a namespace that encloses the primary template, which is why
// flowbind is closed here and reopened below.
template <>
struct EnumTraits<flowbind::Step> {
    static constexpr std::array<EnumEntry<flowbind::Step>, 3> Values{{
        {"One", flowbind::Step::One},
        {"Zero", flowbind::Step::Zero},
        {"Two", flowbind::Step::Two},
    }};
};
template <>
struct EnumTraits<flowbind::Nothing> {
    // With no entries there is no state to make a record for, and a machine over this enum is
    // refused at construction.
    static constexpr std::array<EnumEntry<flowbind::Nothing>, 0> Values{};
};

namespace flowbind {

// One log shared by all the owner classes here, in the order their handlers ran. It is static and
// outlives each test, so the fixture has to clear it.
std::vector<std::string>& Journal() {
    static std::vector<std::string> j;
    return j;
}

class Tagged : public engine::Behaviour {
public:
    // Being a static member, this may take the address of the private handlers. The string given
    // to Method is the one that appears in the error text when a handler cannot be bound; the tag
    // supplies the state name and the action. Rows are read in order, which matters when two of
    // them claim the same state and action.
    static void FSMHandlers(FSMHandlerTable<Tagged>& t) {
        t.Method("OneEnter", &Tagged::OneEnter, FSMAttribute("One", FSMActionName::Enter))
            .Method("Twice", &Tagged::Twice, FSMAttribute("Two", FSMActionName::Enter),
                    FSMAttribute("Two", FSMActionName::Update))
            .Method("Ghost", &Tagged::Ghost, FSMAttribute("Three", FSMActionName::Enter))
            .Method("Lower", &Tagged::Lower, FSMAttribute("two", FSMActionName::Enter))
            .Method("Untagged", &Tagged::Untagged)
            .Method("TwoExitFirst", &Tagged::TwoExitFirst, FSMAttribute("Two", FSMActionName::Exit))
            .Method("TwoExitLast", &Tagged::TwoExitLast, FSMAttribute("Two", FSMActionName::Exit))
            .Method("OneFinally", &Tagged::OneFinally, FSMAttribute("One", FSMActionName::Finally));
    }

private:
    void OneEnter() { Journal().push_back("OneEnter"); }
    void Twice() { Journal().push_back("Twice"); }
    void Ghost() { Journal().push_back("Ghost"); }
    void Lower() { Journal().push_back("Lower"); }
    void Untagged() { Journal().push_back("Untagged"); }
    void TwoExitFirst() { Journal().push_back("TwoExitFirst"); }
    void TwoExitLast() { Journal().push_back("TwoExitLast"); }
    void OneFinally() { Journal().push_back("OneFinally"); }
};
// The second argument names the direct base. It is how a machine made for an owner reaches the
// base's table after the owner's own.
GLUESORT_REGISTER_FSM_HANDLERS(flowbind::Tagged, engine::Behaviour);

// Three generations: a machine reads its owner's table and the direct base's, never the grandparent's.
class Grand : public engine::Behaviour {
public:
    static void FSMHandlers(FSMHandlerTable<Grand>& t) {
        t.Method("GrandEnter", &Grand::GrandEnter, FSMAttribute("Two", FSMActionName::Enter));
    }

private:
    void GrandEnter() { Journal().push_back("GrandEnter"); }
};
GLUESORT_REGISTER_FSM_HANDLERS(flowbind::Grand, engine::Behaviour);

class Parent : public Grand {
public:
    // One-enter is also claimed by Child, while One-exit is claimed here alone, so a Child owner
    // shows both a replaced and an inherited handler.
    static void FSMHandlers(FSMHandlerTable<Parent>& t) {
        t.Method("ParentEnterOne", &Parent::ParentEnterOne, FSMAttribute("One", FSMActionName::Enter))
            .Method("ParentExitOne", &Parent::ParentExitOne, FSMAttribute("One", FSMActionName::Exit));
    }

private:
    void ParentEnterOne() { Journal().push_back("ParentEnterOne"); }
    void ParentExitOne() { Journal().push_back("ParentExitOne"); }
};
GLUESORT_REGISTER_FSM_HANDLERS(flowbind::Parent, flowbind::Grand);

class Child : public Parent {
public:
    // The One row loses to the base's row because the base table is read second; the Zero row has
    // no rival and stays.
    static void FSMHandlers(FSMHandlerTable<Child>& t) {
        t.Method("ChildEnterOne", &Child::ChildEnterOne, FSMAttribute("One", FSMActionName::Enter))
            .Method("ChildEnterZero", &Child::ChildEnterZero, FSMAttribute("Zero", FSMActionName::Enter));
    }

private:
    void ChildEnterOne() { Journal().push_back("ChildEnterOne"); }
    void ChildEnterZero() { Journal().push_back("ChildEnterZero"); }
};
GLUESORT_REGISTER_FSM_HANDLERS(flowbind::Child, flowbind::Parent);

class RoutineFinally : public engine::Behaviour {
public:
    static void FSMHandlers(FSMHandlerTable<RoutineFinally>& t) {
        t.Method("Slow", &RoutineFinally::Slow, FSMAttribute("One", FSMActionName::Finally));
    }

private:
    // Enter and exit handlers may be routines spread over frames, but a finally handler may not:
    // this return type is what makes construction fail.
    engine::Routine Slow() { co_await engine::NextFrame{}; }
};
GLUESORT_REGISTER_FSM_HANDLERS(flowbind::RoutineFinally, engine::Behaviour);

class ArgumentEnter : public engine::Behaviour {
public:
    static void FSMHandlers(FSMHandlerTable<ArgumentEnter>& t) {
        t.Method("WithArgument", &ArgumentEnter::WithArgument, FSMAttribute("Two", FSMActionName::Enter));
    }

private:
    void WithArgument(int) {}
};
GLUESORT_REGISTER_FSM_HANDLERS(flowbind::ArgumentEnter, engine::Behaviour);

// Its bad method carries two tags, so it is never bound and the machine is made.
class ArgumentTwiceTagged : public engine::Behaviour {
public:
    static void FSMHandlers(FSMHandlerTable<ArgumentTwiceTagged>& t) {
        t.Method("WithArgument", &ArgumentTwiceTagged::WithArgument, FSMAttribute("Two", FSMActionName::Enter),
                 FSMAttribute("One", FSMActionName::Enter));
    }

private:
    void WithArgument(int) {}
};
GLUESORT_REGISTER_FSM_HANDLERS(flowbind::ArgumentTwiceTagged, engine::Behaviour);

// The test framework builds a new fixture for each test, so each one gets its own engine. The
// engine is a member and therefore exists before SetUp or Make creates any object.
class BindingTest : public ::testing::Test {
protected:
    void SetUp() override { Journal().clear(); }
    template <class C>
    C* Make() {
        return engine::GameObject::Create("Owner")->AddComponent<C>();
    }
    engine::Engine engine;
};

TEST_F(BindingTest, OnlyMethodsWithOneTagNamingAStateExactlyAreBound) {
    auto fsm = StateMachine<Step>::Initialize(Make<Tagged>());
    // Entering One logs OneEnter. Leaving it for Two logs only OneFinally, as One has no exit and
    // Two has no bound enter. Leaving Two for Zero logs TwoExitLast.
    fsm->ChangeState(Step::One);
    fsm->ChangeState(Step::Two);
    fsm->ChangeState(Step::Zero);
    for (int i = 0; i < 3; ++i) engine.Frame(0.02);
    // Twice has two tags, Ghost names no state, Lower is the wrong case; the last Two-exit wins.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"OneEnter", "OneFinally", "TwoExitLast"}));
}

TEST_F(BindingTest, OwnTableThenDirectBaseTableTheLaterBindingWins) {
    auto fsm = StateMachine<Step>::Initialize(Make<Child>());
    // The One-enter slot is first filled with ChildEnterOne and then overwritten with
    // ParentEnterOne. Going on to Two runs ParentExitOne and no enter, and going to Zero runs
    // ChildEnterZero.
    fsm->ChangeState(Step::One);
    fsm->ChangeState(Step::Two);
    fsm->ChangeState(Step::Zero);
    // The base's One-enter replaces the child's own; the grandparent's Two-enter is never read.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"ParentEnterOne", "ParentExitOne", "ChildEnterZero"}));
}

TEST_F(BindingTest, StatesAreAllValuesInAscendingOrder) {
    auto fsm = StateMachine<Step>::Initialize(Make<Tagged>());
    // Every listed value has a record, whatever the order of the declaration.
    for (Step s : {Step::Two, Step::Zero, Step::One}) {
        // No handler bound here is a routine, so each change is complete when the call returns and
        // State can be read at once.
        fsm->ChangeState(s);
        EXPECT_EQ(fsm->State(), s);
    }
    EXPECT_EQ(EnumValues<Step>(), (std::vector<Step>{Step::Zero, Step::One, Step::Two}));
}

// Runs the callable and returns the text of the error it throws, or a fixed phrase when it throws
// none. Only std::invalid_argument is caught; an exception of another type leaves the function and
// fails the test.
template <class Make>
std::string ConstructionError(Make make) {
    try {
        make();
    } catch (const std::invalid_argument& e) {
        return e.what();
    }
    return "(no error)";
}

TEST_F(BindingTest, ConstructionFailsWithTheTextsForEmptyEnumsAndUnbindableHandlers) {
    // Kept in a variable because its runner is inspected after the failed attempt.
    auto* tagged = Make<Tagged>();
    EXPECT_EQ(ConstructionError([&] { StateMachine<Nothing>::Initialize(tagged); }),
              "Enum provided to Initialize must have at least 1 visible definition");
    EXPECT_EQ(ConstructionError([&] { StateMachine<Step>::Initialize(Make<RoutineFinally>()); }),
              "Unabled to create delegate for method called Slow");
    EXPECT_EQ(ConstructionError([&] { StateMachine<Step>::Initialize(Make<ArgumentEnter>()); }),
              "Unabled to create delegate for method called WithArgument");
    // The tag count is checked before the signature, so a method with two tags is skipped and its
    // parameter never matters.
    EXPECT_EQ(ConstructionError([&] { StateMachine<Step>::Initialize(Make<ArgumentTwiceTagged>()); }), "(no error)");
    // A failed construction leaves no machine on the runner.
    EXPECT_EQ(tagged->GetComponent<StateMachineRunner>()->MachineCount(), 0u);
}

}  // namespace flowbind

namespace flowbind {

/// Shaped as the game's flow controller: a scene singleton that builds its machine before its first frame.
class FlowMgr : public Singleton<FlowMgr> {
public:
    std::shared_ptr<StateMachine<GameState>> fsm;
    static void FSMHandlers(FSMHandlerTable<FlowMgr>& t) {
        t.Method("GameStartEnter", &FlowMgr::GameStartEnter, FSMAttribute("GameStart", FSMActionName::Enter))
            .Method("LevelPlayingUpdate", &FlowMgr::LevelPlayingUpdate, FSMAttribute("LevelPlaying", FSMActionName::Update));
    }
    int playingUpdates = 0;

protected:
    void Start() override {
        // The field is filled before the first change is asked for. GameStartEnter runs inside
        // ChangeState and uses fsm, so with the field still empty it would go through a null
        // pointer.
        fsm = StateMachine<GameState>::Initialize(this);
        fsm->ChangeState(GameState::GameStart);
    }

private:
    // Asks for the next state while GameStart is still being entered. After the first frame
    // LevelPlaying is current and GameStart is the last state.
    void GameStartEnter() { fsm->ChangeState(GameState::LevelPlaying); }
    void LevelPlayingUpdate() { ++playingUpdates; }
};
// The direct base is the Singleton instantiation and not engine::Behaviour, so that is the type
// named here.
GLUESORT_REGISTER_FSM_HANDLERS(flowbind::FlowMgr, Singleton<flowbind::FlowMgr>);

TEST_F(BindingTest, ASingletonOwnerDrivesTheGameStatesFromItsStart) {
    engine::GameObject::Create("GameMgr")->AddComponent<FlowMgr>();
    // The first frame calls Start, which makes the machine; before it the fsm field is null.
    engine.Frame(0.02);
    FlowMgr* mgr = FlowMgr::Instance();
    ASSERT_NE(mgr->fsm, nullptr);
    EXPECT_EQ(mgr->fsm->State(), GameState::LevelPlaying);
    EXPECT_EQ(mgr->fsm->LastState(), GameState::GameStart);
    // Two more frames on top of the first one give 1 + 2 = 3 updates.
    engine.Frame(0.02);
    engine.Frame(0.02);
    // The runner added during Start starts in that same frame and ticks from it on.
    EXPECT_EQ(mgr->playingUpdates, 3);
}

}  // namespace flowbind
