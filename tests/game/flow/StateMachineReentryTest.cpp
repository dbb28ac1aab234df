// Handlers that reach back into their machine: changing state from inside a transition, and
// destroying the owner's object (and with it the runner that keeps the machine) at once.
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "game/flow/StateMachine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace reentrytest {

enum class Stage : int { A = 0, B = 1, C = 2 };

}  // namespace reentrytest

template <>
struct EnumTraits<reentrytest::Stage> {
    static constexpr std::array<EnumEntry<reentrytest::Stage>, 3> Values{{
        {"A", reentrytest::Stage::A},
        {"B", reentrytest::Stage::B},
        {"C", reentrytest::Stage::C},
    }};
};

namespace reentrytest {

/// A's exit and C's enter are routines of a set number of frames, B's enter a plain call; each
/// handler runs a hook the test sets before its first wait.
class Hooked : public engine::Behaviour {
public:
    using Hook = std::function<void(Hooked&)>;
    std::vector<std::string>* log = nullptr;
    int exitFrames = 1;
    int enterFrames = 1;
    Hook onAExit, onBEnter, onCEnter, onAUpdate;
    // Set when the owner keeps its machine in a field too, as the game flow controller does.
    std::shared_ptr<StateMachine<Stage>> machine;

    static void FSMHandlers(FSMHandlerTable<Hooked>& t) {
        t.Method("A_Exit", &Hooked::A_Exit, FSMAttribute("A", FSMActionName::Exit))
            .Method("A_Update", &Hooked::A_Update, FSMAttribute("A", FSMActionName::Update))
            .Method("B_Enter", &Hooked::B_Enter, FSMAttribute("B", FSMActionName::Enter))
            .Method("C_Enter", &Hooked::C_Enter, FSMAttribute("C", FSMActionName::Enter));
    }

private:
    /// False when the hook destroyed this behaviour: the handler must then touch nothing of its own.
    bool Run(const Hook& hook) {
        engine::Ref<Hooked> alive(this);
        if (hook) hook(*this);
        return static_cast<bool>(alive);
    }
    engine::Routine A_Exit() {
        log->push_back("A.Exit.begin");
        if (!Run(onAExit)) co_return;
        for (int i = 0; i < exitFrames; ++i) co_await engine::NextFrame{};
        log->push_back("A.Exit.end");
    }
    void A_Update() { Run(onAUpdate); }
    void B_Enter() {
        log->push_back("B.Enter");
        Run(onBEnter);
    }
    engine::Routine C_Enter() {
        log->push_back("C.Enter.begin");
        if (!Run(onCEnter)) co_return;
        for (int i = 0; i < enterFrames; ++i) co_await engine::NextFrame{};
        log->push_back("C.Enter.end");
    }
};
GLUESORT_REGISTER_FSM_HANDLERS(reentrytest::Hooked, engine::Behaviour);

class StateMachineReentryTest : public ::testing::Test {
protected:
    void SetUp() override {
        owner = engine::GameObject::Create("Owner")->AddComponent<Hooked>();
        owner->log = &log;
        fsm = StateMachine<Stage>::Initialize(owner, Stage::A);
        changed = fsm->Changed.Connect([this](Stage s) { log.push_back("Changed:" + EnumName(s)); });
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Frame(1.0 / 60.0);
    }
    size_t Count(const std::string& entry) const { return std::count(log.begin(), log.end(), entry); }

    engine::Engine engine;
    std::vector<std::string> log;
    Hooked* owner = nullptr;
    std::shared_ptr<StateMachine<Stage>> fsm;
    engine::Connection changed;
    engine::Connection changedDestroys;
};

// ---- a change requested before the exit routine's first wait --------------------------------

class ChangeFromTheExitsFirstPartTest : public StateMachineReentryTest, public ::testing::WithParamInterface<int> {};

TEST_P(ChangeFromTheExitsFirstPartTest, RedirectsTheTransitionUnderWay) {
    owner->exitFrames = GetParam();
    owner->onAExit = [this](Hooked&) { fsm->ChangeState(Stage::B); };
    fsm->ChangeState(Stage::C);
    Frames(owner->exitFrames + 3);
    EXPECT_EQ(fsm->State(), Stage::B);
    EXPECT_EQ(fsm->LastState(), Stage::A);
    EXPECT_EQ(log, (std::vector<std::string>{"A.Exit.begin", "A.Exit.end", "B.Enter", "Changed:B"}));
    EXPECT_EQ(Count("C.Enter.begin"), 0u);
}

// An exit that never waits ends inside the start of the transition; one that waits ends frames later.
INSTANTIATE_TEST_SUITE_P(ExitLengths, ChangeFromTheExitsFirstPartTest, ::testing::Values(0, 2));

// ---- a handler destroying its own object at once --------------------------------------------

struct SelfDestroyCase {
    const char* name;
    Stage target;         ///< the change the test asks for (A: none, the update tick destroys)
    const char* where;    ///< the handler that destroys the owner's object
    bool ownerHolds;      ///< the owner keeps the machine in a field as well as the runner
    size_t changedCount;  ///< how often Changed is heard: the transition ends as a plain one would
};

class SelfDestroyTest : public StateMachineReentryTest, public ::testing::WithParamInterface<SelfDestroyCase> {};

TEST_P(SelfDestroyTest, TheMachineTouchesNothingOfItsOwnOnceItsRunnerIsGone) {
    const SelfDestroyCase& c = GetParam();
    Hooked::Hook destroy = [](Hooked& self) { engine::DestroyImmediate(self.GetGameObject()); };
    const std::string where = c.where;
    if (where == "B.Enter") owner->onBEnter = destroy;
    if (where == "C.Enter") owner->onCEnter = destroy;
    if (where == "A.Update") owner->onAUpdate = destroy;
    if (where == "Changed") {
        // Connected after the test's own listener, so both hear the change.
        changedDestroys = fsm->Changed.Connect([this](Stage) { engine::DestroyImmediate(owner->GetGameObject()); });
    }
    if (c.ownerHolds) owner->machine = fsm;
    engine::Ref<engine::GameObject> object(owner->GetGameObject());
    std::weak_ptr<StateMachine<Stage>> watch = fsm;
    const Stage target = c.target;
    fsm.reset();  // the runner, and perhaps the owner, hold the only references now

    if (target != Stage::A) watch.lock()->ChangeState(target);
    // Under the sanitizers a machine read after its runner freed it is caught in these frames.
    Frames(6);

    EXPECT_EQ(object, nullptr);
    EXPECT_TRUE(watch.expired()) << "nothing may keep the machine once its runner is gone";
    EXPECT_EQ(Count("Changed:" + EnumName(target)), c.changedCount);
}

INSTANTIATE_TEST_SUITE_P(
    Handlers, SelfDestroyTest,
    ::testing::Values(SelfDestroyCase{"PlainEnterAfterAnExitRoutine", Stage::B, "B.Enter", false, 1},
                      SelfDestroyCase{"PlainEnterAfterAnExitRoutineOwnerHoldsToo", Stage::B, "B.Enter", true, 1},
                      SelfDestroyCase{"EnterRoutinesFirstPartAfterAnExitRoutine", Stage::C, "C.Enter", false, 1},
                      SelfDestroyCase{"ChangedAfterAnEnterRoutine", Stage::C, "Changed", true, 1},
                      SelfDestroyCase{"UpdateTick", Stage::A, "A.Update", false, 0}),
    [](const ::testing::TestParamInfo<SelfDestroyCase>& info) { return std::string(info.param.name); });

}  // namespace reentrytest
