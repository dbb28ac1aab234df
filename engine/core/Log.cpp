#include "engine/core/Log.h"

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#include <spdlog/sinks/base_sink.h>

#include <mutex>
#endif

namespace engine {

namespace {
LogLevel g_minLevel = LogLevel::Info;
LogCapture* g_capture = nullptr;

#ifdef __EMSCRIPTEN__
// In a page stderr is the console's error channel, so every line would read as an error; the
// browser's console gets each line at its own level instead.
class ConsoleSink : public spdlog::sinks::base_sink<std::mutex> {
protected:
    void sink_it_(const spdlog::details::log_msg& msg) override {
        spdlog::memory_buf_t text;
        formatter_->format(msg, text);
        std::string line(text.data(), text.size());
        while (!line.empty() && line.back() == '\n') line.pop_back();
        int flags = EM_LOG_CONSOLE;
        if (msg.level >= spdlog::level::err) flags |= EM_LOG_ERROR;
        else if (msg.level == spdlog::level::warn) flags |= EM_LOG_WARN;
        emscripten_log(flags, "%s", line.c_str());
    }
    void flush_() override {}
};
#endif

spdlog::logger& Logger() {
    static std::shared_ptr<spdlog::logger> logger = [] {
#ifdef __EMSCRIPTEN__
        auto l = std::make_shared<spdlog::logger>("gluesort", std::make_shared<ConsoleSink>());
        l->set_pattern("[%l] %v");
#else
        auto l = spdlog::stderr_color_mt("gluesort");
        l->set_pattern("[%H:%M:%S.%e] [%^%l%$] %v");
#endif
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
