// Changes of state, transitions spread over frames, queued and redirected requests, and ticking.
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "game/flow/StateMachine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace flowtest {

enum class Phase : int { A = 0, B = 1, C = 2 };

}  // namespace flowtest

template <>
struct EnumTraits<flowtest::Phase> {
    // Handler tags refer to states by these strings. Renaming an entry without changing the tags
    // in Slow and Spawner would leave those handlers unbound.
    static constexpr std::array<EnumEntry<flowtest::Phase>, 3> Values{{
        {"A", flowtest::Phase::A},
        {"B", flowtest::Phase::B},
        {"C", flowtest::Phase::C},
    }};
};

namespace flowtest {

/// A's exit and B's enter are routines of a set number of frames; everything else is a plain call.
class Slow : public engine::Behaviour {
public:
    // The log lives inside the owner and dies with it, so anything that still writes to it has to
    // be disconnected before the owner is destroyed.
    std::vector<std::string> log;
    int exitFrames = 3;
    int enterFrames = 3;

    // B has neither an exit nor a finally handler, so leaving B runs nothing of its own. That is
    // why a change from B to a state with a plain enter can finish within a single call.
    static void FSMHandlers(FSMHandlerTable<Slow>& t) {
        t.Method("A_Enter", &Slow::A_Enter, FSMAttribute("A", FSMActionName::Enter))
            .Method("A_Exit", &Slow::A_Exit, FSMAttribute("A", FSMActionName::Exit))
            .Method("A_Finally", &Slow::A_Finally, FSMAttribute("A", FSMActionName::Finally))
            .Method("A_Update", &Slow::A_Update, FSMAttribute("A", FSMActionName::Update))
            .Method("B_Enter", &Slow::B_Enter, FSMAttribute("B", FSMActionName::Enter))
            .Method("B_Update", &Slow::B_Update, FSMAttribute("B", FSMActionName::Update))
            .Method("C_Enter", &Slow::C_Enter, FSMAttribute("C", FSMActionName::Enter))
            .Method("C_Exit", &Slow::C_Exit, FSMAttribute("C", FSMActionName::Exit))
            .Method("C_Finally", &Slow::C_Finally, FSMAttribute("C", FSMActionName::Finally))
            .Method("C_Update", &Slow::C_Update, FSMAttribute("C", FSMActionName::Update));
    }

    size_t Count(const std::string& entry) const { return std::count(log.begin(), log.end(), entry); }
    bool Has(const std::string& entry) const { return Count(entry) > 0; }

private:
    void A_Enter() { log.push_back("A.Enter"); }
    engine::Routine A_Exit() {
        log.push_back("A.Exit.begin");
        // With exitFrames at 0 the loop body never runs and the routine ends without waiting; with
        // 3 it gives up control three times between the two log entries, leaving room for requests
        // in the middle of an exit.
        for (int i = 0; i < exitFrames; ++i) co_await engine::NextFrame{};
        log.push_back("A.Exit.end");
    }
    void A_Finally() { log.push_back("A.Finally"); }
    void A_Update() { log.push_back("A.Update"); }
    // The two entries mark the span in which B is already the current state although its enter has
    // not finished.
    engine::Routine B_Enter() {
        log.push_back("B.Enter.begin");
        for (int i = 0; i < enterFrames; ++i) co_await engine::NextFrame{};
        log.push_back("B.Enter.end");
    }
    void B_Update() { log.push_back("B.Update"); }
    void C_Enter() { log.push_back("C.Enter"); }
    void C_Exit() { log.push_back("C.Exit"); }
    void C_Finally() { log.push_back("C.Finally"); }
    void C_Update() { log.push_back("C.Update"); }
};
GLUESORT_REGISTER_FSM_HANDLERS(flowtest::Slow, engine::Behaviour);

class StateMachineTest : public ::testing::Test {
protected:
    // The listener is connected after the start state is set, and the log is then emptied, so each
    // test begins in A with a log that holds only what the test itself causes.
    void SetUp() override {
        owner = engine::GameObject::Create("Owner")->AddComponent<Slow>();
        fsm = StateMachine<Phase>::Initialize(owner, Phase::A);
        changed = fsm->Changed.Connect([this](Phase p) { owner->log.push_back("Changed:" + EnumName(p)); });
        owner->log.clear();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Frame(1.0 / 60.0);
    }
    /// Runs frames until the machine has left its transition (bounded).
    void Settle() {
        // Set target before calling this: it stops when the log contains the Changed entry for
        // that state. An older entry for the same state would end it at once, so tests that reuse
        // a state clear the log first. After 50 frames it gives up without an error, and the
        // checks that follow have to catch that.
        for (int i = 0; i < 50 && !owner->Has("Changed:" + EnumName(target)); ++i) Frames(1);
    }
    // Leaves out the update ticks, whose number depends on how many frames ran, so that the order
    // of transition handlers can be compared exactly.
    std::vector<std::string> Calls() const {
        std::vector<std::string> out;
        for (auto& e : owner->log)
            if (e.find(".Update") == std::string::npos) out.push_back(e);
        return out;
    }

    // Members are destroyed in reverse order, so the engine, declared first, outlasts the machine
    // reference and the connection.
    engine::Engine engine;
    Slow* owner = nullptr;
    std::shared_ptr<StateMachine<Phase>> fsm;
    engine::Connection changed;
    Phase target = Phase::A;
};

TEST_F(StateMachineTest, InitializeAddsOneRunnerAndEntersTheStartState) {
    EXPECT_EQ(fsm->State(), Phase::A);
    ASSERT_NE(owner->GetComponent<StateMachineRunner>(), nullptr);
    EXPECT_EQ(owner->GetComponents<StateMachineRunner>().size(), 1u);
    // A second machine on the same owner shares the runner.
    auto second = StateMachine<Phase>::Initialize(owner);
    EXPECT_EQ(owner->GetComponents<StateMachineRunner>().size(), 1u);
    EXPECT_EQ(owner->GetComponent<StateMachineRunner>()->MachineCount(), 2u);
    EXPECT_EQ(second->State(), Phase::A) << "no state yet reads as the zero value";
    // A is the zero value, so State() alone cannot tell "in A" from "no state yet"; the empty
    // optional in the state map can.
    EXPECT_EQ(second->CurrentStateMap().State.has_value(), false);
}

TEST_F(StateMachineTest, ChangeToTheCurrentStateRunsNothing) {
    fsm->ChangeState(Phase::A);
    // The frames would bring out a transition that had only been postponed, such as a late A.Exit.
    Frames(5);
    EXPECT_EQ(Calls(), std::vector<std::string>{});
}

TEST_F(StateMachineTest, APlainChangeRunsExitFinallyEnterAndChangedInsideTheCall) {
    // Leaving A takes an exit routine, so the machine is first brought to C, whose handlers are
    // all plain. Only the change back to A, made after the log is cleared, is the one under test.
    fsm->ChangeState(Phase::C);
    target = Phase::C;
    Settle();
    owner->log.clear();
    fsm->ChangeState(Phase::A);
    EXPECT_EQ(fsm->State(), Phase::A);
    EXPECT_EQ(fsm->LastState(), Phase::C);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"C.Exit", "C.Finally", "A.Enter", "Changed:A"}));
}

TEST_F(StateMachineTest, APlainExitIntoAnEnterRoutineStillRunsOverFrames) {
    fsm->ChangeState(Phase::C);
    target = Phase::C;
    Settle();
    owner->log.clear();
    fsm->ChangeState(Phase::B);
    EXPECT_EQ(fsm->State(), Phase::B);
    // The exit, the finally and the first part of B's enter have already run when the call
    // returns. Only the rest of the routine waits for later frames.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"C.Exit", "C.Finally", "B.Enter.begin"}));
    target = Phase::B;
    Settle();
    EXPECT_EQ(Calls(), (std::vector<std::string>{"C.Exit", "C.Finally", "B.Enter.begin", "B.Enter.end", "Changed:B"}));
}

TEST_F(StateMachineTest, RequestDuringExitRoutineRedirectsTheTransition) {
    fsm->ChangeState(Phase::C);
    Frames(1);
    ASSERT_TRUE(owner->Has("A.Exit.begin"));
    ASSERT_FALSE(owner->Has("A.Exit.end"));
    fsm->ChangeState(Phase::B);
    target = Phase::B;
    Settle();
    EXPECT_EQ(fsm->State(), Phase::B);
    EXPECT_EQ(fsm->LastState(), Phase::A);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"A.Exit.begin", "A.Exit.end", "A.Finally", "B.Enter.begin", "B.Enter.end",
                                                 "Changed:B"}));
}

TEST_F(StateMachineTest, RequestForTheLeavingStateDuringItsExitIsIgnored) {
    fsm->ChangeState(Phase::C);
    Frames(1);
    // A is still the current state during its own exit, so this counts as a change to the current
    // state and is dropped. It does not call off the move to C.
    fsm->ChangeState(Phase::A);
    target = Phase::C;
    Settle();
    EXPECT_EQ(fsm->State(), Phase::C);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"A.Exit.begin", "A.Exit.end", "A.Finally", "C.Enter", "Changed:C"}));
}

TEST_F(StateMachineTest, TwoRequestsDuringEnterRoutineOnlyTheLastRunsAfterIt) {
    owner->exitFrames = 0;
    fsm->ChangeState(Phase::B);
    Frames(1);
    ASSERT_TRUE(owner->Has("B.Enter.begin"));
    ASSERT_FALSE(owner->Has("B.Enter.end"));
    ASSERT_EQ(fsm->State(), Phase::B) << "the new state is current while its enter routine runs";
    fsm->ChangeState(Phase::C);
    fsm->ChangeState(Phase::A);
    EXPECT_EQ(fsm->State(), Phase::B);
    target = Phase::A;
    Settle();
    EXPECT_EQ(fsm->State(), Phase::A);
    EXPECT_EQ(fsm->LastState(), Phase::B);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"A.Exit.begin", "A.Exit.end", "A.Finally", "B.Enter.begin", "B.Enter.end",
                                                 "Changed:B", "A.Enter", "Changed:A"}));
    EXPECT_FALSE(owner->Has("C.Enter"));
}

TEST_F(StateMachineTest, RequestForTheEnteringStateKeepsTheQueuedChange) {
    owner->exitFrames = 0;
    fsm->ChangeState(Phase::B);
    Frames(1);
    ASSERT_FALSE(owner->Has("B.Enter.end"));
    fsm->ChangeState(Phase::C);
    fsm->ChangeState(Phase::B);  // already current: the request is dropped before the queue is touched
    target = Phase::C;
    Settle();
    // Had the repeated request for B cleared the queue, the machine would have stayed in B.
    EXPECT_EQ(fsm->State(), Phase::C);
    EXPECT_EQ(fsm->LastState(), Phase::B);
}

TEST_F(StateMachineTest, ChangedWaitsForAnEnterRoutineButNotForAPlainEnter) {
    owner->exitFrames = 0;
    fsm->ChangeState(Phase::B);
    // The enter routine waits 3 frames, so after 1 and after 2 frames Changed must not have been
    // raised yet.
    for (int i = 0; i < owner->enterFrames - 1; ++i) {
        Frames(1);
        EXPECT_FALSE(owner->Has("Changed:B")) << "frame " << i;
    }
    target = Phase::B;
    Settle();
    auto end = std::find(owner->log.begin(), owner->log.end(), "B.Enter.end");
    auto raised = std::find(owner->log.begin(), owner->log.end(), "Changed:B");
    ASSERT_NE(raised, owner->log.end());
    // Changed follows directly on the end of the routine, with no update tick or other entry
    // between them.
    EXPECT_EQ(raised, end + 1);

    // B has no exit routine and C a plain enter: the change, and Changed, happen inside the call.
    fsm->ChangeState(Phase::C);
    EXPECT_EQ(fsm->State(), Phase::C);
    EXPECT_EQ(owner->log.back(), "Changed:C");
}

TEST_F(StateMachineTest, UpdatesTickTheStateCurrentDuringEachPartOfATransition) {
    fsm->ChangeState(Phase::B);
    target = Phase::B;
    Settle();
    std::vector<std::string> seen = owner->log;
    // Gives the index of the first entry equal to e, or the size of the log when there is none.
    auto at = [&](const std::string& e) { return std::find(seen.begin(), seen.end(), e) - seen.begin(); };
    // Counts entries from the first marker up to but not including the second. Both markers must
    // be in the log, in that order, or the range is not valid.
    auto between = [&](const std::string& what, const std::string& from, const std::string& to) {
        auto a = at(from), b = at(to);
        return std::count(seen.begin() + a, seen.begin() + b, what);
    };
    // The switch of the current state lies between the exit and the enter: A is ticked until its
    // exit has ended, and B from the start of its enter, even though that is unfinished.
    EXPECT_GT(between("A.Update", "A.Exit.begin", "A.Exit.end"), 0);
    EXPECT_EQ(between("B.Update", "A.Exit.begin", "A.Exit.end"), 0);
    EXPECT_GT(between("B.Update", "B.Enter.begin", "B.Enter.end"), 0);
    EXPECT_EQ(between("A.Update", "B.Enter.begin", "B.Enter.end"), 0);
}

TEST_F(StateMachineTest, DisabledOwnerGetsNoUpdatesButItsTransitionGoesOn) {
    Frames(2);
    ASSERT_TRUE(owner->Has("A.Update"));
    // Only the update ticks depend on the owner being enabled. The waits inside its exit and enter
    // routines go on, so the change still reaches B and raises Changed.
    owner->SetEnabled(false);
    owner->log.clear();
    fsm->ChangeState(Phase::B);
    target = Phase::B;
    Settle();
    EXPECT_EQ(fsm->State(), Phase::B);
    EXPECT_TRUE(owner->Has("Changed:B"));
    EXPECT_FALSE(owner->Has("A.Update"));
    EXPECT_FALSE(owner->Has("B.Update"));

    owner->SetEnabled(true);
    Frames(1);
    // Ticks missed while disabled are not made up: one frame gives one update.
    EXPECT_EQ(owner->Count("B.Update"), 1u);
}

TEST_F(StateMachineTest, RunnerWithoutFrameUpdateTicksOnlyWhenAsked) {
    auto* runner = owner->GetComponent<StateMachineRunner>();
    // This stops the engine's frames from ticking the machines, so a direct OnUpdate call gives
    // exactly one tick.
    runner->SetUseFrameUpdate(false);
    Frames(3);
    EXPECT_FALSE(owner->Has("A.Update"));
    runner->OnUpdate();
    EXPECT_EQ(owner->Count("A.Update"), 1u);
}

/// Its A-update makes a second machine on the same runner the first time it runs.
class Spawner : public engine::Behaviour {
public:
    // Doubles as the guard in A_Update: once it is set, later ticks make no further machine.
    std::shared_ptr<StateMachine<Phase>> made;
    int aTicks = 0;
    int bTicks = 0;
    static void FSMHandlers(FSMHandlerTable<Spawner>& t) {
        t.Method("A_Update", &Spawner::A_Update, FSMAttribute("A", FSMActionName::Update))
            .Method("B_Update", &Spawner::B_Update, FSMAttribute("B", FSMActionName::Update));
    }

private:
    // Initialize adds to the runner's machines while OnUpdate is walking them, so that walk has to
    // cope with a list that grows under it.
    void A_Update() {
        ++aTicks;
        if (!made) made = StateMachine<Phase>::Initialize(this, Phase::B);
    }
    void B_Update() { ++bTicks; }
};
GLUESORT_REGISTER_FSM_HANDLERS(flowtest::Spawner, engine::Behaviour);

TEST(StateMachineRunnerTest, AMachineMadeDuringTheTickIsTickedInTheSameWalk) {
    engine::Engine engine;
    auto* spawner = engine::GameObject::Create("Spawner")->AddComponent<Spawner>();
    auto first = StateMachine<Phase>::Initialize(spawner, Phase::A);
    auto* runner = spawner->GetComponent<StateMachineRunner>();
    runner->SetUseFrameUpdate(false);
    // One walk: the first machine is in A, so aTicks becomes 1 and the second machine is added in
    // B; the same walk then reaches it and bTicks becomes 1.
    runner->OnUpdate();
    ASSERT_EQ(runner->MachineCount(), 2u);
    EXPECT_EQ(spawner->aTicks, 1);
    EXPECT_EQ(spawner->bTicks, 1);
}

TEST_F(StateMachineTest, ValueOutsideTheTableIsRefusedAndChangesNothing) {
    try {
        // The table holds 0, 1 and 2, so 7 has no state record, and its name in the message is the
        // bare number. The error is a std::runtime_error, unlike the std::invalid_argument thrown
        // by a failed construction.
        fsm->ChangeState(static_cast<Phase>(7));
        FAIL() << "expected an error";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(),
                     "No state with the name 7 can be found. Please make sure you are called the correct type the "
                     "statemachine was initialized with");
    }
    // The frame shows that the refused call left no transition behind that would start later.
    Frames(1);
    EXPECT_EQ(fsm->State(), Phase::A);
    EXPECT_EQ(Calls(), std::vector<std::string>{});
}

TEST_F(StateMachineTest, OwnerDestroyedMidTransitionNeverRunsItsHandlersAgain) {
    fsm->ChangeState(Phase::C);
    Frames(1);
    changed.Disconnect();
    engine::DestroyImmediate(owner);  // the runner stays on the object
    Frames(10);                       // under the sanitizers a resumed handler of the dead owner would be caught here
    EXPECT_EQ(fsm->Component(), nullptr);
    EXPECT_EQ(fsm->State(), Phase::C);
}

}  // namespace flowtest
