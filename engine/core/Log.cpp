/*
 * Sends levelled text to stderr through one spdlog logger and lets tests record the same lines.
 * Write hands each line to the innermost live LogCapture before it compares the level with the
 * minimum, so a capture also holds lines the console drops. The minimum level and the capture
 * pointer are state shared by the whole process.
 */
#include "engine/core/Log.h"

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

namespace engine {

namespace {
LogLevel g_minLevel = LogLevel::Info;
LogCapture* g_capture = nullptr;

spdlog::logger& Logger() {
    static std::shared_ptr<spdlog::logger> logger = [] {
        auto l = spdlog::stderr_color_mt("gluesort");
        l->set_pattern("[%H:%M:%S.%e] [%^%l%$] %v");
        l->set_level(spdlog::level::trace);
        return l;
    }();
    return *logger;
}
}  // namespace

std::string_view LogLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
        case LogLevel::Exception: return "exception";
    }
    return "info";
}

// Matches case-sensitively and leaves out untouched on failure, so a caller can preset a default.
bool ParseLogLevel(std::string_view name, LogLevel& out) {
    for (LogLevel l : {LogLevel::Info, LogLevel::Warning, LogLevel::Error, LogLevel::Exception}) {
        if (LogLevelName(l) == name) {
            out = l;
            return true;
        }
    }
    return false;
}

void Log::Write(LogLevel level, std::string_view text) {
    if (g_capture) g_capture->_entries.push_back({level, std::string(text)});
    if (level < g_minLevel) return;
    switch (level) {
        // The text goes in as an argument, so braces inside it are not read as format fields.
        case LogLevel::Info: Logger().info("{}", text); break;
        case LogLevel::Warning: Logger().warn("{}", text); break;
        case LogLevel::Error: Logger().error("{}", text); break;
        case LogLevel::Exception: Logger().critical("exception: {}", text); break;
    }
}

void Log::SetMinLevel(LogLevel level) { g_minLevel = level; }
LogLevel Log::MinLevel() { return g_minLevel; }

// Captures stack through _previous and must be destroyed in reverse order, or g_capture would end
// up pointing at a dead one.
LogCapture::LogCapture() : _previous(g_capture) { g_capture = this; }
LogCapture::~LogCapture() { g_capture = _previous; }

bool LogCapture::Contains(LogLevel level, std::string_view text) const {
    for (const auto& e : _entries)
        if (e.level == level && e.text.find(text) != std::string::npos) return true;
    return false;
}

size_t LogCapture::Count(LogLevel atLeast) const {
    size_t n = 0;
    for (const auto& e : _entries) n += e.level >= atLeast;
    return n;
}

}  // namespace engine
