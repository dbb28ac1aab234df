#pragma once
#include "engine/core/Log.h"
#include "engine/input/PointerAction.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine {

/// The longest run the options may ask for, in frames (about 19 days at 60 frames a second).
inline constexpr int64_t kMaxFrames = 100'000'000;
/// The most game time --seconds may ask for (about 11.5 days).
inline constexpr double kMaxSeconds = 1'000'000.0;
/// The range of --frame-time, in seconds.
inline constexpr double kMinFrameTime = 0.0001, kMaxFrameTime = 1.0;
/// An input script's size limit in bytes, and a line's in characters.
inline constexpr size_t kMaxInputScriptBytes = 1u << 20, kMaxInputScriptLine = 1024;

/// What the program was asked to do, from its command line.
struct HostOptions {
    bool Headless = false;
    std::optional<int64_t> Frames;  // stop after this many frames
    std::optional<double> Seconds;  // stop after this much game time
    double FrameTime = 1.0 / 60.0;  // headless frame length
    std::optional<int> FrameCap;    // window frames a second at most (0: the display's rate)
    uint64_t Seed = 1;
    std::optional<int> Width, Height;
    std::string InputFile;
    std::string DataDir;
    LogLevel MinLogLevel = LogLevel::Info;
    std::string AssetsDir;
    std::string StartScene;
    std::string Screenshot;
    bool Stats = false;
    bool CheckAssets = false;
    /// Whether --seed and --frame-time were given (a replay takes the recorded ones otherwise).
    bool SeedGiven = false, FrameTimeGiven = false;  // the screen's size is given when width and height are set
    /// The autoplayer's mode ("win", "careless"); empty when a person plays.
    std::string Autoplay;
    /// Levels the autoplayer plays before the run ends (none: it goes on).
    std::optional<int> Levels;
    /// Game seconds the autoplayer gives a level before it gives up.
    double LevelBudget = 90.0;
    /// Where the session's pointer input is written in the input script format.
    std::string RecordFile;
    /// Shows the debug overlay from the start (F3 toggles it in the window).
    bool DebugOverlay = false;
    /// Frames after which the state hash is printed.
    std::vector<int64_t> HashFrames;
};

/// Outcome of reading the command line: go on, or leave with an exit code (0 after --help, 2 on errors).
struct ParseResult {
    bool run = true;
    int exitCode = 0;
};
/// Parses the command line; errors are written to stderr in one line naming the option.
ParseResult ParseHostOptions(int argc, const char* const* argv, HostOptions& out);

/// One line of an input script: at a time in seconds, a pointer goes down, moves or goes up at x, y.
struct ScriptedPointer {
    double time = 0.0;
    PointerAction action = PointerAction::Down;
    float x = 0.0f, y = 0.0f;
};
/// What a recorded script says about the run it came from ("# seed N", "# frame-time T",
/// "# screen W H" lines).
struct ScriptOrigin {
    std::optional<uint64_t> Seed;
    std::optional<double> FrameTime;
    std::optional<int> Width, Height;
};
/// Reads an input script ("TIME down|move|up X Y" a line, '#' comments); false with a message naming the line.
bool ParseInputScript(const std::string& text, const std::string& fileName, std::vector<ScriptedPointer>& out,
                      std::string& error, ScriptOrigin* origin = nullptr);
/// Reads and parses the input script file at path, refusing one past the size limit without reading it all.
bool ReadInputScript(const std::string& path, std::vector<ScriptedPointer>& out, std::string& error,
                     ScriptOrigin* origin = nullptr);
/// Takes the seed, frame time and screen a script was recorded with, unless the command line gave others:
/// then false with a message, as a replay under other settings would not be the recorded game.
bool ApplyScriptOrigin(const ScriptOrigin& origin, const std::string& fileName, HostOptions& options, std::string& error);

}  // namespace engine
