#include "game/publisher/gameanalytics/EventQueue.h"

#include "engine/platform/StorageSync.h"

#include <sqlite3.h>

#include <system_error>

namespace GameAnalyticsSDK {

namespace {
// Finalizes a statement on every way out of a function.
struct Statement {
    sqlite3_stmt* s = nullptr;
    // A failed prepare leaves s null, which the bool test shows and sqlite3_finalize accepts.
    Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &s, nullptr); }
    ~Statement() { sqlite3_finalize(s); }
    explicit operator bool() const { return s != nullptr; }
};

// AUTOINCREMENT keeps SQLite from reusing ids once rows are deleted, so id order stays arrival
// order.
const char* kSchema =
    "CREATE TABLE IF NOT EXISTS events(id INTEGER PRIMARY KEY AUTOINCREMENT, body TEXT NOT NULL);"
    "CREATE TABLE IF NOT EXISTS meta(key TEXT PRIMARY KEY, value TEXT NOT NULL);";
}  // namespace

EventQueue::~EventQueue() {
    if (_db) sqlite3_close_v2(_db);
}

bool EventQueue::Exec(const char* sql) { return sqlite3_exec(_db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

bool EventQueue::Open(const std::filesystem::path& file, std::string& whyNot) {
    if (_db) sqlite3_close_v2(_db);
    _db = nullptr;
    _persistent = false;
    if (!file.empty()) {
        std::error_code ec;
        if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
        int rc = sqlite3_open_v2(file.string().c_str(), &_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        if (rc == SQLITE_OK) sqlite3_busy_timeout(_db, 1000);
        // Another program's database is left as it is: nothing is written to a file before it is
        // known to hold nothing but a queue.
        bool foreign = false;
        if (rc == SQLITE_OK) {
            Statement others(_db,
                             "SELECT count(*) FROM sqlite_master WHERE name NOT IN ('events', 'meta', 'sqlite_sequence') "
                             "AND name NOT LIKE 'sqlite_autoindex_%';");
            if (!others || sqlite3_step(others.s) != SQLITE_ROW) rc = SQLITE_ERROR;
            else foreign = sqlite3_column_int64(others.s, 0) > 0;
        }
        if (rc == SQLITE_OK && foreign) {
            whyNot =
                file.string() + " is not an event queue (it holds tables that are not the queue's); the file is left as it is";
            sqlite3_close_v2(_db);
            _db = nullptr;
        } else if (rc == SQLITE_OK && Exec("PRAGMA journal_mode=WAL;") && Exec("PRAGMA synchronous=FULL;") && Exec(kSchema)) {
            _persistent = true;
            _count = CountRows();
            engine::StorageSync::Committed();
            return true;
        }
        if (_db) {
            whyNot = sqlite3_errmsg(_db);
            sqlite3_close_v2(_db);
            _db = nullptr;
        } else if (whyNot.empty()) {
            whyNot = "cannot open";
        }
    }
    sqlite3_open_v2(":memory:", &_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    Exec(kSchema);
    _count = 0;
    return file.empty();
}

bool EventQueue::Append(const std::vector<std::string>& bodies, size_t cap, size_t& dropped) {
    dropped = 0;
    if (bodies.empty()) return true;
    if (!Exec("BEGIN IMMEDIATE;")) return false;
    bool ok = true;
    {
        Statement put(_db, "INSERT INTO events(body) VALUES(?1);");
        ok = static_cast<bool>(put);
        for (size_t i = 0; ok && i < bodies.size(); ++i) {
            sqlite3_bind_text(put.s, 1, bodies[i].data(), static_cast<int>(bodies[i].size()), SQLITE_STATIC);
            ok = sqlite3_step(put.s) == SQLITE_DONE;
            sqlite3_reset(put.s);
        }
    }
    if (!ok) {
        Exec("ROLLBACK;");
        return false;
    }
    size_t count = _count + bodies.size();
    size_t trimmed = 0;
    if (count > cap) {
        Statement trim(_db, "DELETE FROM events WHERE id IN (SELECT id FROM events ORDER BY id LIMIT ?1);");
        sqlite3_bind_int64(trim.s, 1, static_cast<sqlite3_int64>(count - cap));
        if (trim && sqlite3_step(trim.s) == SQLITE_DONE) trimmed = static_cast<size_t>(sqlite3_changes(_db));
    }
    if (!Exec("COMMIT;")) {
        Exec("ROLLBACK;");
        return false;
    }
    _count = count - trimmed;
    dropped = trimmed;
    if (_persistent) engine::StorageSync::Committed();
    return true;
}

std::vector<EventQueue::Row> EventQueue::Oldest(size_t limit) const {
    std::vector<Row> rows;
    Statement get(_db, "SELECT id, body FROM events ORDER BY id LIMIT ?1;");
    if (!get) return rows;
    sqlite3_bind_int64(get.s, 1, static_cast<sqlite3_int64>(limit));
    while (sqlite3_step(get.s) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(get.s, 1));
        rows.push_back({sqlite3_column_int64(get.s, 0),
                        std::string(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(get.s, 1)))});
    }
    return rows;
}

bool EventQueue::RemoveThrough(int64_t id) {
    Statement del(_db, "DELETE FROM events WHERE id <= ?1;");
    if (!del) return false;
    sqlite3_bind_int64(del.s, 1, id);
    if (sqlite3_step(del.s) != SQLITE_DONE) return false;
    size_t removed = static_cast<size_t>(sqlite3_changes(_db));
    _count = removed < _count ? _count - removed : 0;
    if (_persistent && removed > 0) engine::StorageSync::Committed();
    return true;
}

size_t EventQueue::CountRows() const {
    Statement count(_db, "SELECT COUNT(*) FROM events;");
    if (!count || sqlite3_step(count.s) != SQLITE_ROW) return 0;
    return static_cast<size_t>(sqlite3_column_int64(count.s, 0));
}

// An unknown key and a failed read both give nullopt, so a caller cannot tell them apart.
std::optional<std::string> EventQueue::Meta(std::string_view key) const {
    Statement get(_db, "SELECT value FROM meta WHERE key = ?1;");
    if (!get) return std::nullopt;
    sqlite3_bind_text(get.s, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    if (sqlite3_step(get.s) != SQLITE_ROW) return std::nullopt;
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(get.s, 0));
    return std::string(text ? text : "");
}

bool EventQueue::SetMeta(std::string_view key, std::string_view value) {
    Statement put(_db, "INSERT OR REPLACE INTO meta(key, value) VALUES(?1, ?2);");
    if (!put) return false;
    sqlite3_bind_text(put.s, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    sqlite3_bind_text(put.s, 2, value.data(), static_cast<int>(value.size()), SQLITE_STATIC);
    if (sqlite3_step(put.s) != SQLITE_DONE) return false;
    if (_persistent) engine::StorageSync::Committed();
    return true;
}

}  // namespace GameAnalyticsSDK
