#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;

namespace GameAnalyticsSDK {

/// Events waiting for the collector, oldest first, in one SQLite file (WAL, synchronous=FULL):
/// an append is on disk when it returns, and a batch leaves only when it is removed. One thread
/// at a time uses it.
class EventQueue {
public:
    struct Row {
        int64_t id;
        std::string body;
    };

    EventQueue() = default;
    ~EventQueue();
    EventQueue(const EventQueue&) = delete;
    EventQueue& operator=(const EventQueue&) = delete;

    /// Opens (or creates) the file; an empty path keeps the queue in memory. False with a reason
    /// when the file cannot be used; the queue then runs in memory.
    bool Open(const std::filesystem::path& file, std::string& whyNot);
    bool IsPersistent() const { return _persistent; }

    /// Appends the bodies in one transaction; then, past the cap, the oldest are dropped and
    /// their number is returned.
    bool Append(const std::vector<std::string>& bodies, size_t cap, size_t& dropped);
    /// Up to limit rows, oldest first.
    std::vector<Row> Oldest(size_t limit) const;
    /// Removes every row up to and including the id (a sent batch is always the oldest rows).
    bool RemoveThrough(int64_t id);
    /// Rows queued; kept as rows come and go, since only this connection writes them.
    size_t Count() const { return _count; }

    /// Small facts kept beside the events (the user id, the session counter).
    std::optional<std::string> Meta(std::string_view key) const;
    bool SetMeta(std::string_view key, std::string_view value);

private:
    bool Exec(const char* sql);
    size_t CountRows() const;
    sqlite3* _db = nullptr;
    size_t _count = 0;
    bool _persistent = false;
};

}  // namespace GameAnalyticsSDK
