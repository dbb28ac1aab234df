#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/platform/HeadlessHost.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

using namespace engine;

namespace {

struct ArgsCase {
    const char* name;
    std::vector<const char*> args;
    bool run;
    int exitCode;
    // A case that leaves this out is still held to its exit code and to a single line of output.
    const char* errorSays = "";  // part of the one error line, when there is one
};

class HostArgsTest : public ::testing::TestWithParam<ArgsCase> {};

TEST_P(HostArgsTest, ParsesOrFailsWithExitCodeTwo) {
    // The first entry takes the program name's place, as in main, so the case's own arguments
    // begin at index 1.
    std::vector<const char*> argv{"gluesort"};
    argv.insert(argv.end(), GetParam().args.begin(), GetParam().args.end());
    HostOptions o;
    // The capture spans the parser call alone, so the newline count below sees nothing printed by
    // the test framework.
    testing::internal::CaptureStderr();
    ParseResult r = ParseHostOptions(static_cast<int>(argv.size()), argv.data(), o);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(r.run, GetParam().run);
    EXPECT_EQ(r.exitCode, GetParam().exitCode);
    if (!r.run && r.exitCode == 2) {
        // Exactly one newline means the message ends its line and has no break inside it.
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << "one line: " << err;
        EXPECT_NE(err.find(GetParam().errorSays), std::string::npos) << err;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Args, HostArgsTest,
    ::testing::Values(
        ArgsCase{"Good", {"--headless", "--frames", "10", "--seed", "3", "--width", "1080", "--height", "2340"}, true, 0},
        ArgsCase{"Unknown", {"--fly"}, false, 2}, ArgsCase{"NotANumber", {"--frames", "ten"}, false, 2},
        ArgsCase{"NegativeFrameTime", {"--frame-time", "-1"}, false, 2},
        ArgsCase{"BadLevel", {"--log-level", "loud"}, false, 2},
        ArgsCase{"MissingInputFile", {"--input", "/nonexistent/script.txt"}, false, 2},
        ArgsCase{"MissingValue", {"--seconds"}, false, 2},
        ArgsCase{"LongestRun", {"--frames", "100000000", "--seconds", "1000000", "--frame-time", "0.01"}, true, 0},
        ArgsCase{"LargestSeed", {"--seed", "18446744073709551615", "--frame-time", "1"}, true, 0},
        // Values that used to run for ever, overflow, or end at once with success.
        ArgsCase{"SecondsNan", {"--seconds", "nan"}, false, 2, "--seconds: expected a number above 0 and at most 1000000"},
        ArgsCase{"SecondsInfinite", {"--seconds", "inf"}, false, 2, "got 'inf'"},
        ArgsCase{"SecondsZero", {"--seconds", "0"}, false, 2, "above 0"},
        ArgsCase{"FramesOverflow",
                 {"--frames", "99999999999999999999999"},
                 false,
                 2,
                 "--frames: expected a whole number from 1 to 100000000"},
        ArgsCase{"FramesZero", {"--frames", "0"}, false, 2, "from 1 to 100000000"},
        ArgsCase{"FrameTimeNan",
                 {"--seconds", "5", "--frame-time", "nan"},
                 false,
                 2,
                 "--frame-time: expected a number of at least 0.0001 and at most 1"},
        ArgsCase{"FrameTimeTiny", {"--frame-time", "1e-300", "--seconds", "1"}, false, 2, "at least 0.0001"},
        ArgsCase{"ManyShortFrames",
                 {"--seconds", "1000000", "--frame-time", "0.0001"},
                 false,
                 2,
                 "is 10000000000 frames; at most 100000000"},
        ArgsCase{"SeedNegative", {"--seed", "-1"}, false, 2, "--seed: expected a whole number from 0 to 18446744073709551615"},
        ArgsCase{"SeedOverflow", {"--seed", "18446744073709551616"}, false, 2, "got '18446744073709551616'"},
        // The autoplayer's and the recorder's options.
        ArgsCase{"Autoplay", {"--autoplay", "--levels", "3", "--record", "x.input", "--hash-at", "5,60"}, true, 0},
        ArgsCase{"AutoplayCareless", {"--autoplay", "careless", "--level-budget", "30"}, true, 0},
        ArgsCase{"AutoplayUnknownMode", {"--autoplay", "sloppy"}, false, 2, "--autoplay"},
        ArgsCase{"LevelsWithoutAutoplay", {"--levels", "2"}, false, 2, "--levels needs --autoplay"},
        ArgsCase{"LevelsZero", {"--autoplay", "--levels", "0"}, false, 2, "--levels"},
        ArgsCase{"LevelBudgetNan", {"--autoplay", "--level-budget", "nan"}, false, 2, "--level-budget"},
        ArgsCase{"HashAtZero", {"--hash-at", "4,0"}, false, 2, "--hash-at"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(InputScript, ParsesAndNamesTheBadLine) {
    std::vector<ScriptedPointer> events;
    std::string error;
    // The comment line, the blank line and the trailing "# done" give no events, which leaves
    // three.
    EXPECT_TRUE(ParseInputScript("# drag\n0.0 down 10 20\n0.5 move 30 20\n\n1 up 30 20 # done\n", "s.txt", events, error));
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[1].action, PointerAction::Move);
    EXPECT_FLOAT_EQ(events[2].x, 30.0f);
    events.clear();
    EXPECT_FALSE(ParseInputScript("0 down 1 2\n0.1 jump 1 2\n", "s.txt", events, error));
    // Lines are numbered from one, so the unknown action in the second line is reported as
    // s.txt:2.
    EXPECT_NE(error.find("s.txt:2"), std::string::npos) << error;
    EXPECT_FALSE(ParseInputScript("0 down 1\n", "s.txt", events, error));
    // Times may not decrease: 0.5 after 1 is refused even though each line is valid alone.
    EXPECT_FALSE(ParseInputScript("1 down 1 2\n0.5 up 1 2\n", "s.txt", events, error));
    EXPECT_NE(error.find("backwards"), std::string::npos);
}

TEST(InputScript, TheAutoplayOptionsReadAsMeant) {
    HostOptions o;
    const char* argv[] = {"gluesort", "--autoplay", "--hash-at", "5,60", "--seed", "4"};
    ASSERT_TRUE(ParseHostOptions(6, argv, o).run);
    EXPECT_EQ(o.Autoplay, "win") << "plain --autoplay plays to win";
    EXPECT_EQ(o.HashFrames, (std::vector<int64_t>{5, 60}));
    EXPECT_TRUE(o.SeedGiven);
    EXPECT_FALSE(o.FrameTimeGiven);
    EXPECT_FALSE(o.Levels);
}

// A recorded script names the seed and frame time it was played with; a replay takes them, and
// refuses others given on the command line.
TEST(InputScript, ARecordedScriptBringsItsSeedAndFrameTime) {
    std::vector<ScriptedPointer> events;
    std::string error;
    ScriptOrigin origin;
    ASSERT_TRUE(ParseInputScript("# recorded\n# seed 7\n# frame-time 0.02\n# screen 540 960\n0.1 down 1 2 # note\n", "r.input",
                                 events, error, &origin))
        << error;
    EXPECT_EQ(events.size(), 1u);
    ASSERT_TRUE(origin.Seed && origin.FrameTime);
    EXPECT_EQ(*origin.Seed, 7u);
    EXPECT_DOUBLE_EQ(*origin.FrameTime, 0.02);

    HostOptions taken;
    EXPECT_TRUE(ApplyScriptOrigin(origin, "r.input", taken, error));
    EXPECT_EQ(taken.Seed, 7u);
    EXPECT_DOUBLE_EQ(taken.FrameTime, 0.02);
    EXPECT_EQ(taken.Width, 540);
    EXPECT_EQ(taken.Height, 960);
    HostOptions same;
    same.Seed = 7, same.SeedGiven = true;
    EXPECT_TRUE(ApplyScriptOrigin(origin, "r.input", same, error));
    HostOptions other;
    other.Seed = 8, other.SeedGiven = true;
    EXPECT_FALSE(ApplyScriptOrigin(origin, "r.input", other, error));
    EXPECT_EQ(error, "r.input was recorded with --seed 7; this run asks for --seed 8");
    HostOptions faster;
    faster.FrameTime = 0.01, faster.FrameTimeGiven = true;
    EXPECT_FALSE(ApplyScriptOrigin(origin, "r.input", faster, error));
    HostOptions wider;
    wider.Width = 750, wider.Height = 960;
    EXPECT_FALSE(ApplyScriptOrigin(origin, "r.input", wider, error));
    EXPECT_EQ(error, "r.input was recorded on a 540x960 screen; this run asks for 750x960");

    for (const char* bad :
         {"# seed -3\n", "# seed 7x\n", "# frame-time 0\n", "# frame-time nan\n", "# screen 0 960\n", "# screen 540 tall\n"}) {
        EXPECT_FALSE(ParseInputScript(bad, "b.input", events, error, &origin)) << bad;
        EXPECT_NE(error.find("b.input:1: expected '# seed N', '# frame-time T' or '# screen W H'"), std::string::npos) << error;
    }
}

// A header is held to the limits of the command line: a run of frames it cannot finish is refused.
TEST(InputScript, AHeadersFrameTimeMeetsTheFrameLimitOfTheRun) {
    ScriptOrigin origin;
    origin.FrameTime = 0.0001;
    HostOptions longRun;
    longRun.Seconds = 1'000'000.0;
    std::string error;
    EXPECT_FALSE(ApplyScriptOrigin(origin, "r.input", longRun, error));
    EXPECT_EQ(error, "r.input: --seconds 1000000 at --frame-time 0.0001 is 10000000000 frames; at most 100000000 are run");
    HostOptions shortRun;
    shortRun.Seconds = 10'000.0;
    EXPECT_TRUE(ApplyScriptOrigin(origin, "r.input", shortRun, error)) << error;
    EXPECT_DOUBLE_EQ(shortRun.FrameTime, 0.0001);
}

// A recording has one origin; lines that repeat it are fine, lines that contradict it are not.
TEST(InputScript, HeaderLinesThatDisagreeAreRefused) {
    struct Case {
        const char* text;
        const char* errorSays;  // "" when the script is read
    };
    const Case cases[] = {
        {"# seed 7\n# seed 7\n0 down 1 2\n", ""},
        {"# seed 7\n0 down 1 2\n# seed 8\n", "r.input:3: a second '# seed' line that differs from the first"},
        {"# frame-time 0.02\n# frame-time 0.01\n", "r.input:2: a second '# frame-time' line"},
        {"# screen 540 960\n# screen 540 961\n", "r.input:2: a second '# screen' line"},
    };
    for (const Case& c : cases) {
        std::vector<ScriptedPointer> events;
        std::string error;
        ScriptOrigin origin;
        bool read = ParseInputScript(c.text, "r.input", events, error, &origin);
        EXPECT_EQ(read, c.errorSays[0] == '\0') << c.text;
        if (!read) {
            EXPECT_NE(error.find(c.errorSays), std::string::npos) << error;
        }
    }
}

// The recorder empties its file as the run starts, so recording over the replayed file loses it.
TEST(InputScript, ReplayAndRecordingMustBeDifferentFiles) {
    TempDir dir;
    dir.Write("r.input", "# seed 1\n0 down 1 2\n");
    const std::string input = (dir.Path() / "r.input").string();
    std::filesystem::create_symlink(dir.Path() / "r.input", dir.Path() / "link.input");
    std::filesystem::create_directory(dir.Path() / "sub");
    struct Case {
        std::string record;
        bool run;
    };
    const Case cases[] = {{input, false},
                          {(dir.Path() / "link.input").string(), false},
                          {(dir.Path() / "sub" / ".." / "r.input").string(), false},
                          {(dir.Path() / "other.input").string(), true}};
    for (const Case& c : cases) {
        const char* argv[] = {"gluesort", "--input", input.c_str(), "--record", c.record.c_str()};
        HostOptions o;
        testing::internal::CaptureStderr();
        ParseResult r = ParseHostOptions(5, argv, o);
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(r.run, c.run) << c.record;
        if (!c.run) {
            EXPECT_EQ(r.exitCode, 2);
            EXPECT_NE(err.find("is the file --input"), std::string::npos) << err;
        }
    }
    // Nor may the picture at the end take the place of the script being replayed or recorded.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--input", input, "--screenshot", (dir.Path() / "link.input").string()},
          std::vector<std::string>{"--record", (dir.Path() / "new.input").string(), "--screenshot",
                                   (dir.Path() / "new.input").string()}}) {
        std::vector<const char*> argv{"gluesort"};
        for (const std::string& a : args) argv.push_back(a.c_str());
        HostOptions o;
        testing::internal::CaptureStderr();
        ParseResult r = ParseHostOptions(static_cast<int>(argv.size()), argv.data(), o);
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_FALSE(r.run) << args[3];
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_NE(err.find("would write over the input script"), std::string::npos) << err;
    }
    std::ifstream kept(input);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "# seed 1\n0 down 1 2\n");
}

// A script is read only up to its limits, so a device or a runaway file is refused, not read whole.
struct ScriptFileCase {
    const char* name;
    std::string path;  // "" for a file written with the content below
    std::string content;
    const char* errorSays;
};

class InputScriptFileTest : public ::testing::TestWithParam<ScriptFileCase> {};

TEST_P(InputScriptFileTest, IsRefusedWithOneMessage) {
    const ScriptFileCase& c = GetParam();
    TempDir dir;
    std::string path = c.path;
    if (path.empty()) {
        dir.Write("s.txt", c.content);
        path = (dir.Path() / "s.txt").string();
    }
    std::vector<ScriptedPointer> events;
    std::string error;
    EXPECT_FALSE(ReadInputScript(path, events, error));
    EXPECT_NE(error.find(c.errorSays), std::string::npos) << error;
    // The message carries no newline at all, unlike the printed option errors above, which end
    // with one.
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(
    Files, InputScriptFileTest,
    ::testing::Values(ScriptFileCase{"EndlessDevice", "/dev/zero", "", "/dev/zero: longer than 1048576 bytes"},
                      ScriptFileCase{"LongLine", "", "0 down 1 2\n0.5 move 1 " + std::string(2000, '2') + "\n",
                                     "s.txt:2: longer than 1024 characters"},
                      ScriptFileCase{"JustTooLarge", "", std::string(kMaxInputScriptBytes + 1, '\n'),
                                     "longer than 1048576 bytes"},
                      ScriptFileCase{"Missing", "/nonexistent/script.txt", "", "cannot read /nonexistent/script.txt"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(InputScript, FileAtTheLimitsIsRead) {
    TempDir dir;
    // The comment line is one below the line limit, and reaches it if its newline is counted. An
    // event stands on either side, so finding two events shows that reading went on past the long
    // line.
    std::string text = "0 down 1 2\n" + std::string(kMaxInputScriptLine - 1, '#') + "\n1 up 1 2\n";
    // Padding with newlines brings the file to exactly the byte limit without adding events.
    text.resize(kMaxInputScriptBytes, '\n');
    dir.Write("s.txt", text);
    std::vector<ScriptedPointer> events;
    std::string error;
    EXPECT_TRUE(ReadInputScript((dir.Path() / "s.txt").string(), events, error)) << error;
    EXPECT_EQ(events.size(), 2u);
}

class HostTest : public ::testing::Test {
protected:
    TempDir tmp;
    // Bound from tmp, so tmp has to stay declared first: members are initialised in declaration
    // order.
    const std::filesystem::path& dir = tmp.Path();
    HostOptions Options() {
        HostOptions o;
        o.Headless = true;
        o.DataDir = dir.string();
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
    host.SetScript({{0.0, PointerAction::Down, 10, 10}, {0.1, PointerAction::Move, 20, 10}, {0.5, PointerAction::Up, 20, 10}});
    auto* w = GameObject::Create("W")->AddComponent<Watch>();
    host.RunSeconds(1.0);
    EXPECT_EQ(host.FramesRun(), 60);
    // Sixty frames in one second make each 1/60 s, so the event at 0.5 s falls in frame 30, and
    // the one at 0.0 in frame 1, as counting starts at one. The move is neither a press nor a
    // release and leaves no entry.
    EXPECT_EQ(w->seen, (std::vector<std::string>{"1 down", "30 up"}));
}

TEST_F(HostTest, SameSeedSameRun) {
    auto run = [&](uint64_t seed) {
        HostOptions o = Options();
        o.Seed = seed;
        HeadlessHost host(o);
        host.RunFrames(3);
        // Drawn after the frames and before the host goes away, so the comparison covers the
        // generator's state at the end of the run as well as its seed.
        return Random::Shared().Range(0, 1 << 30);
    };
    EXPECT_EQ(run(5), run(5));
    EXPECT_NE(run(5), run(6));
}

TEST_F(HostTest, OptionsStopTheRunAndQuitStopsEarly) {
    HostOptions o = Options();
    o.Frames = 12;
    {
        HeadlessHost host(o);
        EXPECT_EQ(host.Run(), 0);
        EXPECT_EQ(host.FramesRun(), 12);
    }
    // Without the frame limit, the Quit call below is what ends the second run.
    o.Frames.reset();
    HeadlessHost host(o);
    host.AfterFrame = [](HeadlessHost& h) {
        // The counter already includes the frame just finished, so quitting at 5 means that no
        // sixth frame runs.
        if (h.FramesRun() == 5) h.GetEngine().Quit();
    };
    host.Run();
    EXPECT_EQ(host.FramesRun(), 5);
}

TEST_F(HostTest, SettingsLiveInTheDataFolder) {
    {
        // The block destroys the first host before the second opens, so the value has to come back
        // from the data folder.
        HeadlessHost host(Options());
        ASSERT_NE(CurrentSettings(), nullptr);
        host.Settings().SetInt("KeyLevel", 4);
    }
    HeadlessHost again(Options());
    // The default of 1 differs from the stored 4, so a lost value cannot pass.
    EXPECT_EQ(again.Settings().GetInt("KeyLevel", 1), 4);
    EXPECT_TRUE(std::filesystem::exists(dir / "settings.db"));
}

}  // namespace
