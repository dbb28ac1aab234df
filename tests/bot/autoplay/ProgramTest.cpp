// The program itself, process by process: a recorded game replays to the same state in any
// process, progress outlives the process (a kill included), and bad options stop it before the
// game starts.
#include "engine/platform/SettingsStore.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

struct Outcome {
    int code = -1;
    std::string out, err;
};

// Runs the program with the arguments (headless, on a 540x960 screen unless they say otherwise, in the C locale so that the
// stored language is the same everywhere). onLine sees each line of its output and may kill it.
Outcome RunProgram(const std::vector<std::string>& extra, const TempDir& scratch,
                   const std::function<void(const std::string&, pid_t)>& onLine = {}) {
    std::vector<std::string> args = {GLUESORT_PROGRAM, "--headless", "--assets", std::string(GLUESORT_SOURCE_ROOT) + "/assets"};
    if (std::find(extra.begin(), extra.end(), "--width") == extra.end())
        args.insert(args.end(), {"--width", "540", "--height", "960"});
    args.insert(args.end(), extra.begin(), extra.end());
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> env = {"LC_ALL=C", "ASAN_OPTIONS=detect_leaks=1"};
    for (char** e = environ; *e; ++e)
        if (std::string(*e).rfind("LC_ALL=", 0) != 0 && std::string(*e).rfind("ASAN_OPTIONS=", 0) != 0) env.push_back(*e);
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);

    int out[2];
    if (pipe(out) != 0) return {};
    const std::string errFile = (scratch.Path() / "stderr.txt").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    Outcome o;
    if (spawned != 0) {
        close(out[0]);
        return o;
    }
    FILE* stream = fdopen(out[0], "r");
    char* line = nullptr;
    size_t size = 0;
    while (getline(&line, &size, stream) > 0) {
        o.out += line;
        if (onLine) onLine(line, pid);
    }
    std::free(line);
    std::fclose(stream);
    int status = 0;
    waitpid(pid, &status, 0);
    o.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    std::ifstream err(errFile);
    std::stringstream text;
    text << err.rdbuf();
    o.err = text.str();
    return o;
}

std::string Fixture(const std::string& name) { return std::string(GLUESORT_SOURCE_ROOT) + "/tests/fixtures/replay/" + name; }

int StoredLevel(const TempDir& data) {
    engine::SettingsStore store;
    store.Open(data.Path());
    return store.GetInt("KeyLevel", -1);
}

// A won first level, recorded once by the autoplayer with --seed 7. The hash changes with anything
// that changes the play: the level scenes, the ball or bead rules, the physics. When such a change
// is meant, record the fixture again (gluesort --headless --width 540 --height 960 --autoplay
// --levels 1 --seed 7 --record tests/fixtures/replay/level1-won.input --stats) and pin the hash and
// the frame count it prints; a replay of that many frames prints the same hash.
constexpr const char* kPinnedHash = "state hash: 090f222bdd74f2d6";
constexpr const char* kPinnedFrames = "1509";

TEST(Program, ARecordedLevelReplaysToThePinnedStateInEveryProcess) {
    for (int process = 0; process < 2; ++process) {
        TempDir data;
        Outcome o = RunProgram(
            {"--data-dir", data.Root(), "--input", Fixture("level1-won.input"), "--frames", kPinnedFrames, "--stats"}, data);
        EXPECT_EQ(o.code, 0) << o.err;
        EXPECT_NE(o.out.find(kPinnedHash), std::string::npos) << o.out;
        EXPECT_EQ(StoredLevel(data), 2) << "the replayed win was stored";
    }
}

// The autoplayer's session, recorded, and the recording replayed: the same hashes frame by frame.
TEST(Program, ARecordedSessionReplaysToTheSameHashes) {
    TempDir played, replayed;
    const std::string record = (played.Path() / "session.input").string();
    const std::vector<std::string> common = {"--seconds", "15", "--stats", "--hash-at", "200,500,800"};
    std::vector<std::string> first = {"--data-dir", played.Root(), "--autoplay", "--seed", "11", "--record", record};
    first.insert(first.end(), common.begin(), common.end());
    std::vector<std::string> second = {"--data-dir", replayed.Root(), "--input", record};
    second.insert(second.end(), common.begin(), common.end());
    Outcome a = RunProgram(first, played), b = RunProgram(second, replayed);
    ASSERT_EQ(a.code, 0) << a.err;
    ASSERT_EQ(b.code, 0) << b.err;
    auto hashes = [](const std::string& out) {
        std::string lines;
        std::istringstream in(out);
        for (std::string line; std::getline(in, line);)
            if (line.find("state hash") != std::string::npos) lines += line + "\n";
        return lines;
    };
    EXPECT_EQ(hashes(a.out).size(), hashes(b.out).size());
    EXPECT_NE(hashes(a.out).find("state hash at frame 800: "), std::string::npos) << a.out;
    EXPECT_EQ(hashes(a.out), hashes(b.out));
}

TEST(Program, ProgressOutlivesTheProcessAndAKillRightAfterTheWin) {
    TempDir data;
    // The run plays on after its first win; it is killed the moment it says so, with no chance to
    // write anything more.
    bool killed = false;
    Outcome first = RunProgram({"--data-dir", data.Root(), "--autoplay"}, data, [&](const std::string& line, pid_t pid) {
        if (!killed && line.find("autoplay: level 1 (Level_1) won") != std::string::npos) killed = kill(pid, SIGKILL) == 0;
    });
    ASSERT_TRUE(killed) << first.out << first.err;
    EXPECT_EQ(first.code, 128 + SIGKILL);
    EXPECT_EQ(StoredLevel(data), 2);
    Outcome second = RunProgram({"--data-dir", data.Root(), "--autoplay", "--levels", "1"}, data);
    EXPECT_EQ(second.code, 0) << second.err;
    EXPECT_NE(second.out.find("autoplay: level 2 (Level_2) won"), std::string::npos) << second.out;
    EXPECT_EQ(StoredLevel(data), 3);
}

// A settings file is outside input: whatever level it holds, the game starts a level scene that
// exists, every time.
TEST(Program, AStoredLevelOutsideTheRangeStillStartsALevel) {
    for (int stored : {2147483647, 0, -5}) {
        TempDir data;
        {
            engine::SettingsStore store;
            store.Open(data.Path());
            store.SetInt("KeyLevel", stored);
        }
        for (int run = 0; run < 2; ++run) {
            Outcome o = RunProgram({"--data-dir", data.Root(), "--seconds", "3"}, data);
            EXPECT_EQ(o.code, 0) << stored << ": " << o.err;
            EXPECT_EQ(o.err.find("couldn't be loaded"), std::string::npos) << stored << ": " << o.err;
        }
    }
}

TEST(Program, AnAutoplayerOutOfBudgetSaysWhereAndFails) {
    TempDir data;
    Outcome o = RunProgram({"--data-dir", data.Root(), "--autoplay", "--level-budget", "3"}, data);
    EXPECT_EQ(o.code, 1);
    EXPECT_NE(o.err.find("autoplay: gave up at level 1 (Level_1): not finished within 3 s of game time; state "),
              std::string::npos)
        << o.err;
}

struct BadCase {
    const char* name;
    std::vector<std::string> args;
    const char* message;
    friend void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }
};

class BadOptions : public ::testing::TestWithParam<BadCase> {};

// One clear line, exit 2, and no game: nothing is written to the data folder.
TEST_P(BadOptions, StopBeforeTheGameStarts) {
    TempDir scratch;
    scratch.Write("broken.input", "# seed 7\n0.1 down 10 10\n0.2 hop 10 10\n");
    scratch.Write("seeded.input", "# seed zero\n0.1 down 10 10\n");
    scratch.Write("fast.input", "# frame-time 0.0001\n0.1 down 10 10\n");
    scratch.Write("twoseeds.input", "# seed 7\n0.1 down 10 10\n# seed 8\n");
    scratch.Write("kept.input", "# seed 7\n0.1 down 10 10\n");
    const std::filesystem::path data = scratch.Path() / "data";
    std::vector<std::string> args = {"--data-dir", data.string()};
    for (std::string a : GetParam().args) {
        if (a.rfind('@', 0) == 0) a = (scratch.Path() / a.substr(1)).string();
        args.push_back(a);
    }
    Outcome o = RunProgram(args, scratch);
    EXPECT_EQ(o.code, 2);
    EXPECT_NE(o.err.find(GetParam().message), std::string::npos) << o.err;
    EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 1) << o.err;
    EXPECT_FALSE(std::filesystem::exists(data)) << "the game did not start";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadOptions,
    ::testing::Values(
        BadCase{"UnwritableRecord",
                {"--record", "/proc/gluesort-cannot/x.input", "--frames", "5"},
                "gluesort: --record: cannot write /proc/gluesort-cannot/x.input"},
        BadCase{"RecordIntoAFolder", {"--record", "@", "--frames", "5"}, "gluesort: --record: cannot write"},
        BadCase{"ReplayUnderAnotherSeed",
                {"--input", Fixture("level1-won.input"), "--seed", "8"},
                "was recorded with --seed 7; this run asks for --seed 8"},
        BadCase{"ReplayUnderAnotherFrameTime",
                {"--input", Fixture("level1-won.input"), "--frame-time", "0.02"},
                "was recorded with --frame-time"},
        BadCase{"ReplayOnAnotherScreen",
                {"--input", Fixture("level1-won.input"), "--width", "750", "--height", "1334"},
                "was recorded on a 540x960 screen; this run asks for 750x1334"},
        BadCase{"BrokenLine",
                {"--input", "@broken.input"},
                "broken.input:3: expected 'TIME down|move|up X Y', got '0.2 hop 10 10'"},
        BadCase{"BrokenSeedLine",
                {"--input", "@seeded.input"},
                "seeded.input:1: expected '# seed N', '# frame-time T' or '# screen W H'"},
        BadCase{"HeaderFrameTimeTooShortForTheRun",
                {"--input", "@fast.input", "--seconds", "1000000"},
                "fast.input: --seconds 1000000 at --frame-time 0.0001 is 10000000000 frames; at most 100000000 are run"},
        BadCase{"TwoDifferentSeeds",
                {"--input", "@twoseeds.input"},
                "twoseeds.input:3: a second '# seed' line that differs from the first"},
        BadCase{"RecordOverTheReplay", {"--input", "@kept.input", "--record", "@kept.input"}, "is the file --input"},
        BadCase{"LevelsWithoutAutoplay", {"--levels", "2"}, "gluesort: --levels needs --autoplay"},
        BadCase{"UnknownMode", {"--autoplay", "sloppy"}, "--autoplay"}),
    [](const ::testing::TestParamInfo<BadCase>& info) { return std::string(info.param.name); });

}  // namespace
