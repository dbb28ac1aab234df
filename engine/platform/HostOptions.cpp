#include "engine/platform/HostOptions.h"

#include "engine/core/ParseNumber.h"

#include <fmt/format.h>
#include <CLI/CLI.hpp>

#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <limits>
#include <sstream>
#include <string_view>

namespace engine {

namespace {

// CLI11's own range checks compare with < and >, which NaN passes, and its integer conversion
// saturates; these read the text themselves and say the range they accept.
CLI::Validator WholeNumber(uint64_t min, uint64_t max) {
    return CLI::Validator(
        [min, max](std::string& text) -> std::string {
            uint64_t v = 0;
            auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
            if (ec != std::errc() || end != text.data() + text.size() || v < min || v > max)
                return "expected a whole number from " + std::to_string(min) + " to " + std::to_string(max) + ", got '" + text +
                       "'";
            return {};
        },
        "");
}

CLI::Validator Decimal(double min, double max, bool minIncluded) {
    return CLI::Validator(
        [=](std::string& text) -> std::string {
            double v = 0.0;
            auto [end, ec] = ParseNumber(text.data(), text.data() + text.size(), v);
            bool ok = ec == std::errc() && end == text.data() + text.size() && std::isfinite(v) &&
                      (minIncluded ? v >= min : v > min) && v <= max;
            if (!ok)
                return fmt::format("expected a number {} {} and at most {}, got '{}'", minIncluded ? "of at least" : "above",
                                   min, max, text);
            return {};
        },
        "");
}

// Each is in range alone, but a long run of short frames would still never end.
std::string FrameBudgetError(const HostOptions& options) {
    if (!options.Seconds || *options.Seconds / options.FrameTime <= static_cast<double>(kMaxFrames)) return {};
    return fmt::format("--seconds {} at --frame-time {} is {:.0f} frames; at most {} are run", *options.Seconds,
                       options.FrameTime, *options.Seconds / options.FrameTime, kMaxFrames);
}

}  // namespace

ParseResult ParseHostOptions(int argc, const char* const* argv, HostOptions& out) {
    CLI::App app{"GlueSort: a casual 3D physics puzzle game", "gluesort"};
    int64_t frames = -1;
    double seconds = -1.0;
    int width = 0, height = 0;
    std::string level = "info";
    app.add_flag("--headless", out.Headless, "Run without a window");
    app.add_option("--frames", frames, "Stop after N frames")->check(WholeNumber(1, kMaxFrames));
    app.add_option("--seconds", seconds, "Stop after S seconds of game time")->check(Decimal(0.0, kMaxSeconds, false));
    app.add_option("--frame-time", out.FrameTime, "Headless frame length in seconds")
        ->check(Decimal(kMinFrameTime, kMaxFrameTime, true));
    int frameCap = -1;
    app.add_option("--frame-cap", frameCap, "Window frames a second at most: 30, 60 or 0 for the display's rate")
        ->check(CLI::IsMember({0, 30, 60}));
    app.add_option("--seed", out.Seed, "Seed of the random source")
        ->check(WholeNumber(0, std::numeric_limits<uint64_t>::max()));
    app.add_option("--width", width, "Screen width in pixels")->check(CLI::Range(1, 16384));
    app.add_option("--height", height, "Screen height in pixels")->check(CLI::Range(1, 16384));
    app.add_option("--input", out.InputFile, "Scripted pointer input (headless)")->check(CLI::ExistingFile);
    app.add_option("--data-dir", out.DataDir, "Folder of the settings store");
    app.add_option("--log-level", level, "info, warning, error or exception")
        ->check(CLI::IsMember({"info", "warning", "error", "exception"}));
    app.add_option("--assets", out.AssetsDir, "Asset store folder, or its packed archive (gluesort.pack)")
        ->check(CLI::ExistingPath);
    app.add_option("--scene", out.StartScene, "Scene to start with instead of the first scene");
    app.add_option("--screenshot", out.Screenshot, "Write the last frame as a PNG at the end of the run");
    app.add_flag("--stats", out.Stats, "Print frame statistics at the end of the run");
    app.add_flag("--check-assets", out.CheckAssets, "Load every scene and template and report problems");
    app.add_option("--autoplay", out.Autoplay, "Let the autoplayer play: win (the default) or careless (it loses)")
        ->expected(0, 1)
        ->check(CLI::IsMember({"", "win", "careless"}));
    int levels = 0;
    app.add_option("--levels", levels, "Levels the autoplayer plays before the run ends")->check(CLI::Range(1, 1'000'000));
    app.add_option("--level-budget", out.LevelBudget, "Game seconds the autoplayer may spend on a level")
        ->check(Decimal(0.0, kMaxSeconds, false));
    app.add_option("--record", out.RecordFile, "Write the session's pointer input, with the seed, as an input script");
    app.add_flag("--debug-overlay", out.DebugOverlay, "Show the debug figures from the start (F3 toggles them)");
    app.add_option("--hash-at", out.HashFrames, "Print the state hash after these frames (comma separated)")
        ->delimiter(',')
        ->check(WholeNumber(1, kMaxFrames));
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        std::cout << app.help();
        return {false, 0};
    } catch (const CLI::ParseError& e) {
        std::cerr << "gluesort: " << e.what() << "\n";
        return {false, 2};
    }
    out.SeedGiven = app.count("--seed") > 0;
    out.FrameTimeGiven = app.count("--frame-time") > 0;
    if (app.count("--autoplay") > 0 && out.Autoplay.empty()) out.Autoplay = "win";
    if (levels > 0) {
        if (out.Autoplay.empty()) {
            std::cerr << "gluesort: --levels needs --autoplay\n";
            return {false, 2};
        }
        out.Levels = levels;
    }
    if (frames >= 0) out.Frames = frames;
    if (seconds >= 0) out.Seconds = seconds;
    if (std::string error = FrameBudgetError(out); !error.empty()) {
        std::cerr << "gluesort: " << error << "\n";
        return {false, 2};
    }
    // The recorder truncates its file when the run starts, before the replay has read it; the
    // picture at the end would write over either.
    std::error_code ec;
    if (!out.InputFile.empty() && !out.RecordFile.empty() && std::filesystem::equivalent(out.InputFile, out.RecordFile, ec) &&
        !ec) {
        std::cerr << "gluesort: --record " << out.RecordFile << " is the file --input " << out.InputFile
                  << " replays; record to another file\n";
        return {false, 2};
    }
    for (const std::string* kept : {&out.InputFile, &out.RecordFile}) {
        if (kept->empty() || out.Screenshot.empty()) continue;
        const bool same = std::filesystem::equivalent(*kept, out.Screenshot, ec) && !ec;
        if (same ||
            std::filesystem::path(*kept).lexically_normal() == std::filesystem::path(out.Screenshot).lexically_normal()) {
            std::cerr << "gluesort: --screenshot " << out.Screenshot << " would write over the input script " << *kept << "\n";
            return {false, 2};
        }
    }
    if (frameCap >= 0) out.FrameCap = frameCap;
    if (width > 0) out.Width = width;
    if (height > 0) out.Height = height;
    ParseLogLevel(level, out.MinLogLevel);
    return {true, 0};
}

namespace {
// "# seed N", "# frame-time T" and "# screen W H", as a recorder writes them; other comments say nothing.
bool ReadOriginComment(const std::string& comment, ScriptOrigin& origin) {
    std::istringstream in(comment);
    std::string hash, key, value, second, extra;
    if (!(in >> hash >> key >> value) || hash != "#") return true;
    if (key == "screen") {
        if (!(in >> second) || (in >> extra)) return true;
        int w = 0, h = 0;
        auto [we, wc] = std::from_chars(value.data(), value.data() + value.size(), w);
        auto [he, hc] = std::from_chars(second.data(), second.data() + second.size(), h);
        if (wc != std::errc() || hc != std::errc() || we != value.data() + value.size() ||
            he != second.data() + second.size() || w < 1 || h < 1 || w > 16384 || h > 16384)
            return false;
        origin.Width = w, origin.Height = h;
        return true;
    }
    if (in >> extra) return true;
    if (key == "seed") {
        uint64_t seed = 0;
        auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), seed);
        if (ec != std::errc() || end != value.data() + value.size()) return false;
        origin.Seed = seed;
    } else if (key == "frame-time") {
        double t = 0.0;
        auto [end, ec] = ParseNumber(value.data(), value.data() + value.size(), t);
        if (ec != std::errc() || end != value.data() + value.size() || !(t >= kMinFrameTime && t <= kMaxFrameTime))
            return false;
        origin.FrameTime = t;
    }
    return true;
}
}  // namespace

bool ApplyScriptOrigin(const ScriptOrigin& origin, const std::string& fileName, HostOptions& options, std::string& error) {
    if (origin.Seed) {
        if (options.SeedGiven && options.Seed != *origin.Seed) {
            error = fmt::format("{} was recorded with --seed {}; this run asks for --seed {}", fileName, *origin.Seed,
                                options.Seed);
            return false;
        }
        options.Seed = *origin.Seed;
    }
    if (origin.FrameTime) {
        if (options.FrameTimeGiven && std::abs(options.FrameTime - *origin.FrameTime) > 1e-12) {
            error = fmt::format("{} was recorded with --frame-time {}; this run asks for --frame-time {}", fileName,
                                *origin.FrameTime, options.FrameTime);
            return false;
        }
        options.FrameTime = *origin.FrameTime;
        if (std::string budget = FrameBudgetError(options); !budget.empty()) {
            error = fileName + ": " + budget;
            return false;
        }
    }
    // Positions are pixels of the recorded screen; on another the presses would land elsewhere.
    if (origin.Width && origin.Height) {
        const bool given = options.Width || options.Height;
        if (given && (options.Width != origin.Width || options.Height != origin.Height)) {
            error = fmt::format("{} was recorded on a {}x{} screen; this run asks for {}x{}", fileName, *origin.Width,
                                *origin.Height, options.Width.value_or(0), options.Height.value_or(0));
            return false;
        }
        options.Width = origin.Width;
        options.Height = origin.Height;
    }
    return true;
}

bool ParseInputScript(const std::string& text, const std::string& fileName, std::vector<ScriptedPointer>& out,
                      std::string& error, ScriptOrigin* origin) {
    if (text.size() > kMaxInputScriptBytes) {
        error = fmt::format("{}: longer than {} bytes, the most an input script may hold", fileName, kMaxInputScriptBytes);
        return false;
    }
    std::istringstream in(text);
    std::string line;
    int number = 0;
    double last = -1.0;
    while (std::getline(in, line)) {
        ++number;
        if (line.size() > kMaxInputScriptLine) {
            error = fmt::format("{}:{}: longer than {} characters, the most a line may hold", fileName, number,
                                kMaxInputScriptLine);
            return false;
        }
        if (auto hash = line.find('#'); hash != std::string::npos) {
            ScriptOrigin seen;
            if (!ReadOriginComment(line.substr(hash), seen)) {
                error = fileName + ":" + std::to_string(number) +
                        ": expected '# seed N', '# frame-time T' or '# screen W H', got '" + line + "'";
                return false;
            }
            // A run has one seed, one frame time and one screen; a second line that disagrees leaves
            // no way to tell which one the input was recorded under.
            const char* clash = nullptr;
            if (origin && seen.Seed && origin->Seed && *origin->Seed != *seen.Seed) clash = "seed";
            if (origin && seen.FrameTime && origin->FrameTime && *origin->FrameTime != *seen.FrameTime) clash = "frame-time";
            if (origin && seen.Width && origin->Width && (*origin->Width != *seen.Width || *origin->Height != *seen.Height))
                clash = "screen";
            if (clash) {
                error = fmt::format("{}:{}: a second '# {}' line that differs from the first", fileName, number, clash);
                return false;
            }
            if (origin && seen.Seed) origin->Seed = seen.Seed;
            if (origin && seen.FrameTime) origin->FrameTime = seen.FrameTime;
            if (origin && seen.Width) origin->Width = seen.Width, origin->Height = seen.Height;
            line.resize(hash);
        }
        std::istringstream fields(line);
        std::string first;
        if (!(fields >> first)) continue;  // blank or comment
        ScriptedPointer e;
        std::string action, extra;
        fields.clear();
        fields.str(line);
        bool ok = static_cast<bool>(fields >> e.time >> action >> e.x >> e.y) && !(fields >> extra);
        if (ok) {
            if (action == "down") e.action = PointerAction::Down;
            else if (action == "move") e.action = PointerAction::Move;
            else if (action == "up") e.action = PointerAction::Up;
            else ok = false;
        }
        ok = ok && std::isfinite(e.time) && e.time >= 0.0 && std::isfinite(e.x) && std::isfinite(e.y);
        if (!ok) {
            error = fileName + ":" + std::to_string(number) + ": expected 'TIME down|move|up X Y', got '" + line + "'";
            return false;
        }
        if (e.time < last) {
            error = fileName + ":" + std::to_string(number) + ": time goes backwards";
            return false;
        }
        last = e.time;
        out.push_back(e);
    }
    return true;
}

bool ReadInputScript(const std::string& path, std::vector<ScriptedPointer>& out, std::string& error, ScriptOrigin* origin) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read " + path;
        return false;
    }
    // A device or a runaway file would otherwise be read without end; one byte past the limit tells.
    std::string text(kMaxInputScriptBytes + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<size_t>(in.gcount()));
    // A file shorter than the buffer sets the fail and end-of-file bits, which is the normal case;
    // only the bad bit means a read error.
    if (in.bad()) {
        error = "cannot read " + path;
        return false;
    }
    return ParseInputScript(text, path, out, error, origin);
}

}  // namespace engine
