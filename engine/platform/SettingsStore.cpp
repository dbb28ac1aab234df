#include "engine/platform/SettingsStore.h"

#include "engine/core/Log.h"
#include "engine/platform/StorageSync.h"

#include <sqlite3.h>

#include <limits>
#include <system_error>

namespace engine {

namespace {

#define SETTINGS_TABLE                \
    "settings ("                      \
    " key TEXT PRIMARY KEY NOT NULL," \
    " kind INTEGER NOT NULL,"         \
    " value"                          \
    ") WITHOUT ROWID"
constexpr const char* kSchema = "CREATE TABLE IF NOT EXISTS " SETTINGS_TABLE;
// How SQLite records the table made by kSchema: a file is ours only when its one object reads so.
constexpr const char* kStoredSchema = "CREATE TABLE " SETTINGS_TABLE;
#undef SETTINGS_TABLE

// Another process (a second copy of the game, a backup tool) may hold the write lock briefly.
constexpr int kBusyTimeoutMs = 5000;

const char* KindName(int kind) {
    switch (kind) {
        case 0: return "an integer";
        case 1: return "a float";
        case 2: return "a text";
    }
    return "an unknown kind";
}

// Runs a statement that returns one text row and gives that text ("" when there is none).
bool QueryText(sqlite3* db, const char* sql, std::string& out) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) return false;
    int rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(stmt, 0);
        out = text ? reinterpret_cast<const char*>(text) : "";
    } else {
        out.clear();
    }
    sqlite3_finalize(stmt);
    return rc == SQLITE_ROW || rc == SQLITE_DONE;
}

void BindKey(sqlite3_stmt* stmt, std::string_view key) {
    sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
}

// Statements are bound to caller memory (SQLITE_STATIC), so they are always left unbound.
void Release(sqlite3_stmt* stmt) {
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
}

}  // namespace

SettingsStore::SettingsStore() { OpenMemory(); }

SettingsStore::~SettingsStore() { Close(); }

void SettingsStore::Touch() {
    static uint64_t last = 0;  // main thread only, like the store
    _version = ++last;
}

void SettingsStore::Close() {
    Touch();
    for (sqlite3_stmt** stmt : {&_get, &_put, &_delete, &_deleteAll, &_has}) {
        sqlite3_finalize(*stmt);
        *stmt = nullptr;
    }
    if (_db) sqlite3_close(_db);
    _db = nullptr;
    _file.clear();
    _persistent = false;
    _batchDepth = 0;
    _batchFailed = false;
}

bool SettingsStore::Exec(const char* sql) { return sqlite3_exec(_db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

bool SettingsStore::Prepare() {
    auto prep = [this](const char* sql, sqlite3_stmt** out) {
        return sqlite3_prepare_v3(_db, sql, -1, SQLITE_PREPARE_PERSISTENT, out, nullptr) == SQLITE_OK;
    };
    return prep("SELECT kind, value FROM settings WHERE key = ?1", &_get) &&
           prep("INSERT OR REPLACE INTO settings (key, kind, value) VALUES (?1, ?2, ?3)", &_put) &&
           prep("DELETE FROM settings WHERE key = ?1", &_delete) && prep("DELETE FROM settings", &_deleteAll) &&
           prep("SELECT 1 FROM settings WHERE key = ?1", &_has);
}

void SettingsStore::OpenMemory() {
    Close();
    if (sqlite3_open_v2(":memory:", &_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK || !Exec(kSchema) ||
        !Prepare()) {
        Log::Error("settings: cannot create the in-memory store: {}", _db ? sqlite3_errmsg(_db) : "out of memory");
        Close();
    }
}

bool SettingsStore::Open(const std::filesystem::path& location) {
    if (location.empty()) {
        Log::Error("settings: no data folder is known; settings are kept in memory for this session");
        OpenMemory();
        return false;
    }
    const bool isFile = location.extension() == ".db";
    const std::filesystem::path folder = isFile ? location.parent_path() : location;
    if (!folder.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        if (ec) {
            Log::Error("settings: cannot create the folder {}: {}; settings are kept in memory for this session",
                       folder.string(), ec.message());
            OpenMemory();
            return false;
        }
    }
    return OpenFile(isFile ? location : location / FileName);
}

bool SettingsStore::OpenFile(const std::filesystem::path& file) {
    Close();
    std::string reason;
    auto fail = [&](std::string why) {
        reason = std::move(why);
        return false;
    };
    auto sqlError = [&] { return fail(_db ? sqlite3_errmsg(_db) : "out of memory"); };

    // Nothing below writes to the file before it has been read and checked as a database, so a
    // foreign or damaged file is left exactly as it was.
    auto openChecked = [&]() -> bool {
        if (sqlite3_open_v2(file.c_str(), &_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
            return sqlError();
        sqlite3_extended_result_codes(_db, 1);
        sqlite3_busy_timeout(_db, kBusyTimeoutMs);
        if (sqlite3_db_readonly(_db, "main") == 1) return fail("the file cannot be written");
        std::string result;
        if (!QueryText(_db, "SELECT count(*) FROM sqlite_master", result)) return sqlError();
        const bool fresh = result == "0", single = result == "1";
        // The full check also finds what the quick one passes (rows out of key order), which would
        // make an acknowledged set unreadable; a settings file is small enough to read whole.
        if (!QueryText(_db, "PRAGMA integrity_check", result)) return sqlError();
        if (result != "ok") return fail("the database is damaged (" + result + ")");
        if (!fresh) {
            if (!QueryText(_db, "SELECT sql FROM sqlite_master WHERE type = 'table' AND name = 'settings'", result))
                return sqlError();
            if (!single || result != kStoredSchema) return fail("not a settings database (its tables are not the store's)");
        }

        // Only now is the file known to be ours (or new), so only now is anything changed in it.
        if (!QueryText(_db, "PRAGMA journal_mode = WAL", result)) return sqlError();
        if (result != "wal")
            Log::Warning("settings: {} cannot use a write-ahead log (journal mode {}); writes stay durable but slower",
                         file.string(), result);
        // FULL syncs the log on every commit, so a set survives a crash of the system, not only of the game.
        if (!Exec("PRAGMA synchronous = FULL")) return sqlError();
        // Creating the table only when missing keeps opening free of the write lock, which
        // another process may hold for a batch.
        if (fresh && !Exec(kSchema)) return sqlError();
        if (!Prepare()) return fail(std::string("not a settings database: ") + sqlite3_errmsg(_db));
        return true;
    };

    if (!openChecked()) {
        Log::Error("settings: cannot use {}: {}; settings are kept in memory for this session and the file is left as it is",
                   file.string(), reason);
        OpenMemory();
        return false;
    }
    _file = file;
    _persistent = true;
    StorageSync::Committed();
    return true;
}

bool SettingsStore::Find(std::string_view key, Kind wanted) const {
    if (!_get) return false;
    BindKey(_get, key);
    int rc = sqlite3_step(_get);
    if (rc != SQLITE_ROW) {
        if (rc != SQLITE_DONE) Log::Error("settings: cannot read \"{}\" from {}: {}", key, _file.string(), sqlite3_errmsg(_db));
        Release(_get);
        return false;
    }
    int kind = sqlite3_column_int(_get, 0);
    if (kind != static_cast<int>(wanted)) {
        Log::Warning("settings: \"{}\" holds {}, not {}; the default is used", key, KindName(kind),
                     KindName(static_cast<int>(wanted)));
        Release(_get);
        return false;
    }
    return true;  // the caller reads column 1, then releases
}

int32_t SettingsStore::GetInt(std::string_view key, int32_t fallback) const {
    if (!Find(key, Kind::Int)) return fallback;
    sqlite3_int64 v = sqlite3_column_int64(_get, 1);
    bool fits = sqlite3_column_type(_get, 1) == SQLITE_INTEGER && v >= std::numeric_limits<int32_t>::min() &&
                v <= std::numeric_limits<int32_t>::max();
    Release(_get);
    if (!fits) {
        Log::Warning("settings: \"{}\" does not hold a 32-bit integer; the default is used", key);
        return fallback;
    }
    return static_cast<int32_t>(v);
}

float SettingsStore::GetFloat(std::string_view key, float fallback) const {
    if (!Find(key, Kind::Float)) return fallback;
    // SQLite stores NaN as NULL.
    float v = sqlite3_column_type(_get, 1) == SQLITE_NULL ? std::numeric_limits<float>::quiet_NaN()
                                                          : static_cast<float>(sqlite3_column_double(_get, 1));
    Release(_get);
    return v;
}

std::string SettingsStore::GetString(std::string_view key, std::string_view fallback) const {
    if (!Find(key, Kind::String)) return std::string(fallback);
    const char* text = static_cast<const char*>(sqlite3_column_blob(_get, 1));
    std::string v = text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(_get, 1))) : std::string();
    Release(_get);
    return v;
}

bool SettingsStore::HasKey(std::string_view key) const {
    if (!_has) return false;
    BindKey(_has, key);
    int rc = sqlite3_step(_has);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        Log::Error("settings: cannot read \"{}\" from {}: {}", key, _file.string(), sqlite3_errmsg(_db));
    Release(_has);
    return rc == SQLITE_ROW;
}

void SettingsStore::LogWriteError(std::string_view what, std::string_view key) const {
    Log::Error("settings: cannot {} \"{}\" in {}: {}", what, key, _file.empty() ? "memory" : _file.string(),
               _db ? sqlite3_errmsg(_db) : "no store");
}

bool SettingsStore::StepWrite(sqlite3_stmt* stmt, std::string_view key, std::string_view what) {
    Touch();
    // Outside a batch SQLite wraps the statement in its own transaction, committed (and synced)
    // before sqlite3_step returns.
    int rc = sqlite3_step(stmt);
    bool ok = rc == SQLITE_DONE;
    if (!ok) {
        LogWriteError(what, key);
        if (_batchDepth > 0) _batchFailed = true;
    }
    Release(stmt);
    // Inside an open transaction nothing is committed yet; the batch's end tells.
    if (ok && _persistent && sqlite3_get_autocommit(_db) != 0) StorageSync::Committed();
    return ok;
}

bool SettingsStore::SetInt(std::string_view key, int32_t value) {
    if (!_put) return false;
    BindKey(_put, key);
    sqlite3_bind_int(_put, 2, static_cast<int>(Kind::Int));
    sqlite3_bind_int64(_put, 3, value);
    return StepWrite(_put, key, "store");
}

bool SettingsStore::SetFloat(std::string_view key, float value) {
    if (!_put) return false;
    BindKey(_put, key);
    sqlite3_bind_int(_put, 2, static_cast<int>(Kind::Float));
    sqlite3_bind_double(_put, 3, static_cast<double>(value));
    return StepWrite(_put, key, "store");
}

bool SettingsStore::SetString(std::string_view key, std::string_view value) {
    if (!_put) return false;
    BindKey(_put, key);
    sqlite3_bind_int(_put, 2, static_cast<int>(Kind::String));
    sqlite3_bind_text(_put, 3, value.data(), static_cast<int>(value.size()), SQLITE_STATIC);
    return StepWrite(_put, key, "store");
}

bool SettingsStore::DeleteKey(std::string_view key) {
    if (!_delete) return false;
    BindKey(_delete, key);
    return StepWrite(_delete, key, "delete");
}

bool SettingsStore::DeleteAll() {
    if (!_deleteAll) return false;
    return StepWrite(_deleteAll, "*", "delete");
}

void SettingsStore::BeginBatch() {
    if (_batchDepth++ > 0 || !_db) return;
    _batchFailed = false;
    // IMMEDIATE takes the write lock now, so no set in the batch can fail for want of it.
    if (!Exec("BEGIN IMMEDIATE")) {
        // The sets of this batch then commit one by one, each still durable.
        Log::Error("settings: cannot begin a transaction in {}: {}", _file.empty() ? "memory" : _file.string(),
                   sqlite3_errmsg(_db));
    }
}

bool SettingsStore::EndBatch() {
    if (_batchDepth == 0) return false;
    Touch();
    if (--_batchDepth > 0) return true;
    bool ok = !_batchFailed;
    _batchFailed = false;
    if (_db && sqlite3_get_autocommit(_db) == 0) {
        if (!Exec("COMMIT")) {
            Log::Error("settings: cannot commit to {}: {}", _file.empty() ? "memory" : _file.string(), sqlite3_errmsg(_db));
            // A failed COMMIT may leave the transaction open; end it rather than hold the lock.
            if (sqlite3_get_autocommit(_db) == 0) Exec("ROLLBACK");
            ok = false;
        } else if (_persistent) {
            // Also after a batch in which a set failed: what did succeed is committed.
            StorageSync::Committed();
        }
    }
    return ok;
}

SettingsStore::Batch::Batch(SettingsStore& store) : _store(&store) { _store->BeginBatch(); }

SettingsStore::Batch::~Batch() {
    if (_open) _store->EndBatch();
}

bool SettingsStore::Batch::Commit() {
    if (!_open) return false;
    _open = false;
    return _store->EndBatch();
}

}  // namespace engine
