#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/platform/HeadlessHost.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace engine;

namespace {

struct ArgsCase {
    const char* name;
    std::vector<const char*> args;
    bool run;
    int exitCode;
};

class HostArgsTest : public ::testing::TestWithParam<ArgsCase> {};

TEST_P(HostArgsTest, ParsesOrFailsWithExitCodeTwo) {
    std::vector<const char*> argv{"gluesort"};
    argv.insert(argv.end(), GetParam().args.begin(), GetParam().args.end());
    HostOptions o;
    testing::internal::CaptureStderr();
    ParseResult r = ParseHostOptions(static_cast<int>(argv.size()), argv.data(), o);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(r.run, GetParam().run);
    EXPECT_EQ(r.exitCode, GetParam().exitCode);
    if (!r.run && r.exitCode == 2) {
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << "one line: " << err;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Args, HostArgsTest,
    ::testing::Values(ArgsCase{"Good", {"--headless", "--frames", "10", "--seed", "3", "--width", "1080", "--height", "2340"}, true, 0},
                      ArgsCase{"Unknown", {"--fly"}, false, 2},
                      ArgsCase{"NotANumber", {"--frames", "ten"}, false, 2},
                      ArgsCase{"NegativeFrameTime", {"--frame-time", "-1"}, false, 2},
                      ArgsCase{"BadLevel", {"--log-level", "loud"}, false, 2},
                      ArgsCase{"MissingInputFile", {"--input", "/nonexistent/script.txt"}, false, 2},
                      ArgsCase{"MissingValue", {"--seconds"}, false, 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(InputScript, ParsesAndNamesTheBadLine) {
    std::vector<ScriptedPointer> events;
    std::string error;
    EXPECT_TRUE(ParseInputScript("# drag\n0.0 down 10 20\n0.5 move 30 20\n\n1 up 30 20 # done\n", "s.txt", events, error));
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[1].action, 1);
    EXPECT_FLOAT_EQ(events[2].x, 30.0f);
    events.clear();
    EXPECT_FALSE(ParseInputScript("0 down 1 2\n0.1 jump 1 2\n", "s.txt", events, error));
    EXPECT_NE(error.find("s.txt:2"), std::string::npos) << error;
    EXPECT_FALSE(ParseInputScript("0 down 1\n", "s.txt", events, error));
    EXPECT_FALSE(ParseInputScript("1 down 1 2\n0.5 up 1 2\n", "s.txt", events, error));
    EXPECT_NE(error.find("backwards"), std::string::npos);
}

class HostTest : public ::testing::Test {
protected:
    std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                ("gluesort-host-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
    void TearDown() override { std::filesystem::remove_all(dir); }
    HostOptions Options() {
        HostOptions o;
        o.headless = true;
        o.dataDir = dir.string();
        return o;
    }
};

TEST_F(HostTest, ScriptedInputReachesTheFramesItIsDueIn) {
    struct Watch : Behaviour {
        std::vector<std::string> seen;
        void Update() override {
            if (Input::PointerDown()) seen.push_back(std::to_string(Time::FrameCount()) + " down");
            if (Input::PointerUp()) seen.push_back(std::to_string(Time::FrameCount()) + " up");
        }
    };
    HeadlessHost host(Options());
    host.SetScript({{0.0, 0, 10, 10}, {0.1, 1, 20, 10}, {0.5, 2, 20, 10}});
    auto* w = GameObject::Create("W")->AddComponent<Watch>();
    host.RunSeconds(1.0);
    EXPECT_EQ(host.FramesRun(), 60);
    EXPECT_EQ(w->seen, (std::vector<std::string>{"1 down", "30 up"}));
}

TEST_F(HostTest, SameSeedSameRun) {
    auto run = [&](uint64_t seed) {
        HostOptions o = Options();
        o.seed = seed;
        HeadlessHost host(o);
        host.RunFrames(3);
        return Random::Shared().Range(0, 1 << 30);
    };
    EXPECT_EQ(run(5), run(5));
    EXPECT_NE(run(5), run(6));
}

TEST_F(HostTest, OptionsStopTheRunAndQuitStopsEarly) {
    HostOptions o = Options();
    o.frames = 12;
    {
        HeadlessHost host(o);
        EXPECT_EQ(host.Run(), 0);
        EXPECT_EQ(host.FramesRun(), 12);
    }
    o.frames.reset();
    HeadlessHost host(o);
    host.AfterFrame = [](HeadlessHost& h) {
        if (h.FramesRun() == 5) h.GetEngine().Quit();
    };
    host.Run();
    EXPECT_EQ(host.FramesRun(), 5);
}

TEST_F(HostTest, SettingsLiveInTheDataFolder) {
    {
        HeadlessHost host(Options());
        ASSERT_NE(CurrentSettings(), nullptr);
        host.Settings().SetInt("KeyLevel", 4);
    }
    HeadlessHost again(Options());
    EXPECT_EQ(again.Settings().GetInt("KeyLevel", 1), 4);
    EXPECT_TRUE(std::filesystem::exists(dir / "settings.db"));
}

}  // namespace
