#pragma once
#include <fmt/format.h>

#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// Severity of a log line; Exception is for errors caught from running code.
enum class LogLevel { Info = 0, Warning = 1, Error = 2, Exception = 3 };

/// Name of a level as it is written and parsed ("info", "warning", "error", "exception").
std::string_view LogLevelName(LogLevel level);
/// Parses a level name; false when the name is not one of the four.
bool ParseLogLevel(std::string_view name, LogLevel& out);

namespace Log {
/// Writes one line at the given level (through spdlog).
void Write(LogLevel level, std::string_view text);
/// Lines below this level are dropped (default Info).
void SetMinLevel(LogLevel level);
LogLevel MinLevel();

template <class... A>
void Info(fmt::format_string<A...> f, A&&... a) {
    Write(LogLevel::Info, fmt::format(f, std::forward<A>(a)...));
}
template <class... A>
void Warning(fmt::format_string<A...> f, A&&... a) {
    Write(LogLevel::Warning, fmt::format(f, std::forward<A>(a)...));
}
template <class... A>
void Error(fmt::format_string<A...> f, A&&... a) {
    Write(LogLevel::Error, fmt::format(f, std::forward<A>(a)...));
}
template <class... A>
void Exception(fmt::format_string<A...> f, A&&... a) {
    Write(LogLevel::Exception, fmt::format(f, std::forward<A>(a)...));
}
}  // namespace Log

/// Records every line written while it lives, so tests can assert exact texts and levels.
class LogCapture {
public:
    struct Entry {
        LogLevel level;
        std::string text;
    };
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<Entry>& Entries() const { return _entries; }
    /// True when a line at this level contains the text.
    bool Contains(LogLevel level, std::string_view text) const;
    /// Number of lines at this level or above.
    size_t Count(LogLevel atLeast) const;
    void Clear() { _entries.clear(); }

private:
    friend void Log::Write(LogLevel, std::string_view);
    std::vector<Entry> _entries;
    LogCapture* _previous = nullptr;
};

}  // namespace engine
