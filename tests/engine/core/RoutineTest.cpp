/*
 * Starts coroutines on a behaviour, steps the engine by hand and checks in which frame each wait
 * ends. A routine runs inside StartRoutine up to its first co_await; after that the engine resumes
 * it during Frame. Most tests log through Mark, which puts the current frame number before a
 * label, so "0:" means before any frame has run. The rest count resumptions, or read the captured
 * log and the routine's handle.
 */
#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace engine;

namespace {

class Host : public Behaviour {};

// Each test runs frames of 1/60 s with the default 0.02 s physics step.
class RoutineTest : public ::testing::Test {
public:
    // Must stay above host: members are initialised in order of declaration, and host's
    // initialiser creates an object, which needs a living engine.
    Engine engine;
    Host* host = GameObject::Create("Host")->AddComponent<Host>();
    std::vector<std::string> log;
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Frame(1.0 / 60.0);
    }
    std::string Mark(const char* what) { return std::to_string(Time::FrameCount()) + ":" + what; }
};

TEST_F(RoutineTest, RunsAtOnceUntilFirstWaitThenOncePerFrame) {
    // State is passed as parameters, not captured. Parameters are copied into the coroutine's
    // frame, whereas the lambda object dies at the end of this statement and its captures would be
    // gone at the first resume.
    host->StartRoutine([](RoutineTest* t) -> Routine {
        t->log.push_back(t->Mark("a"));
        co_await NextFrame{};
        t->log.push_back(t->Mark("b"));
        co_await NextFrame{};
        t->log.push_back(t->Mark("c"));
    }(this));
    EXPECT_EQ(log, (std::vector<std::string>{"0:a"}));
    Frames(3);
    EXPECT_EQ(log, (std::vector<std::string>{"0:a", "1:b", "2:c"}));
    EXPECT_EQ(engine.Routines().LiveCount(), 0u);
}

TEST_F(RoutineTest, StartedDuringUpdateWaitsForTheNextFrame) {
    struct Starter : Behaviour {
        RoutineTest* t;
        void Update() override {
            // Starts one routine only, in frame 1. Resuming it later in that same frame would log
            // "1:resumed".
            if (Time::FrameCount() != 1) return;
            StartRoutine([](RoutineTest* t) -> Routine {
                co_await NextFrame{};
                t->log.push_back(t->Mark("resumed"));
            }(t));
        }
    };
    GameObject::Create("S")->AddComponent<Starter>()->t = this;
    Frames(3);
    EXPECT_EQ(log, (std::vector<std::string>{"2:resumed"}));
}

TEST_F(RoutineTest, WaitForSecondsOfTwoFrameTimes) {
    host->StartRoutine([](RoutineTest* t) -> Routine {
        // The wait equals exactly two frames, so rounding in the summed time must not push the
        // resume to frame 3.
        co_await WaitForSeconds{2.0 / 60.0};
        t->log.push_back(t->Mark("done"));
    }(this));
    Frames(4);
    EXPECT_EQ(log, (std::vector<std::string>{"2:done"}));
}

TEST_F(RoutineTest, ScaledAndRealSecondsDifferUnderTimeScale) {
    // At half speed a frame adds 1/120 s of scaled time, so 0.1 s takes 12 frames; in real time it
    // takes 6.
    Time::SetTimeScale(0.5f);
    host->StartRoutine([](RoutineTest* t) -> Routine {
        co_await WaitForSeconds{0.1};
        t->log.push_back(t->Mark("scaled"));
    }(this));
    host->StartRoutine([](RoutineTest* t) -> Routine {
        co_await WaitForSecondsRealtime{0.1};
        t->log.push_back(t->Mark("real"));
    }(this));
    Frames(13);
    EXPECT_EQ(log, (std::vector<std::string>{"6:real", "12:scaled"}));
}

TEST_F(RoutineTest, WaitForFixedUpdateResumesInPhysicsSteps) {
    std::vector<uint64_t> steps;
    host->StartRoutine([](Engine* e, std::vector<uint64_t>* steps) -> Routine {
        for (int i = 0; i < 3; ++i) {
            co_await WaitForFixedUpdate{};
            steps->push_back(e->Clock().fixedStepCount);
        }
    }(&engine, &steps));
    // The first frame runs steps 1 and 2 and carries 0.01 s over. Step 3 comes in the second
    // frame, where the routine ends although more steps follow.
    engine.Frame(0.05);  // two steps in one frame
    engine.Frame(0.05);
    EXPECT_EQ(steps, (std::vector<uint64_t>{1, 2, 3}));
}

TEST_F(RoutineTest, ConditionChildAndOperation) {
    bool flag = false;
    auto op = std::make_shared<AsyncOperation>();
    host->StartRoutine([](RoutineTest* t, bool* flag, AsyncOperationPtr op) -> Routine {
        co_await WaitUntil{[flag] { return *flag; }};
        t->log.push_back(t->Mark("flag"));
        // Awaiting a routine runs it as a child: it starts in the same frame, and when it ends the
        // parent goes on in that frame too, hence two entries each for frames 3 and 4.
        co_await [](RoutineTest* t) -> Routine {
            t->log.push_back(t->Mark("child-start"));
            co_await NextFrame{};
            t->log.push_back(t->Mark("child-end"));
        }(t);
        t->log.push_back(t->Mark("after-child"));
        co_await op;
        t->log.push_back(t->Mark("op"));
    }(this, &flag, op));
    Frames(2);
    EXPECT_TRUE(log.empty());
    flag = true;
    Frames(1);
    Frames(2);
    op->Finish();
    Frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"3:flag", "3:child-start", "4:child-end", "4:after-child", "6:op"}));
}

TEST_F(RoutineTest, StopsByHandleDestroyAndDeactivation) {
    // Counts once on starting and once per frame. After the first frame each counter is 2, where
    // the three stopped ones stay; the disabled behaviour's runs for all 6 frames and reaches 7.
    auto counter = [](int* n) -> Routine {
        for (;;) {
            ++*n;
            co_await NextFrame{};
        }
    };
    int byHandle = 0, byDestroy = 0, byDeactivate = 0, byDisable = 0;
    RoutineHandle h = host->StartRoutine(counter(&byHandle));
    auto* doomed = GameObject::Create("D")->AddComponent<Host>();
    doomed->StartRoutine(counter(&byDestroy));
    GameObject* sleeper = GameObject::Create("S");
    sleeper->AddComponent<Host>()->StartRoutine(counter(&byDeactivate));
    auto* disabled = GameObject::Create("E")->AddComponent<Host>();
    disabled->StartRoutine(counter(&byDisable));
    Frames(1);
    EXPECT_TRUE(h.IsRunning());
    host->StopRoutine(h);
    EXPECT_FALSE(h.IsRunning());
    DestroyImmediate(doomed->GetGameObject());
    sleeper->SetActive(false);
    disabled->SetEnabled(false);  // a disabled behaviour keeps its routines
    Frames(3);
    sleeper->SetActive(true);  // stopped routines do not come back
    Frames(2);
    EXPECT_EQ(byHandle, 2);
    EXPECT_EQ(byDestroy, 2);
    EXPECT_EQ(byDeactivate, 2);
    EXPECT_EQ(byDisable, 7);
}

TEST_F(RoutineTest, ExceptionIsLoggedAndTheGameGoesOn) {
    // Collects log messages so the test can look for the exception's text. The throw ends its own
    // routine in frame 1, while the second one still counts all 3 frames.
    LogCapture capture;
    host->StartRoutine([](RoutineTest* t) -> Routine {
        co_await NextFrame{};
        throw std::runtime_error("boom");
        t->log.push_back("unreachable");
    }(this));
    int after = 0;
    host->StartRoutine([](int* n) -> Routine {
        for (;;) {
            co_await NextFrame{};
            ++*n;
        }
    }(&after));
    Frames(3);
    EXPECT_TRUE(capture.Contains(LogLevel::Exception, "boom"));
    EXPECT_EQ(after, 3);
    EXPECT_TRUE(log.empty());
}

TEST_F(RoutineTest, InactiveObjectCannotStartRoutines) {
    LogCapture capture;
    host->GetGameObject()->SetActive(false);
    // This routine would finish at once even if it were accepted, so the handle alone proves
    // little; the single logged error shows the refusal.
    RoutineHandle h = host->StartRoutine([]() -> Routine { co_return; }());
    EXPECT_FALSE(h.IsRunning());
    EXPECT_EQ(capture.Count(LogLevel::Error), 1u);
}

}  // namespace
