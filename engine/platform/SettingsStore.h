#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

/// Persistent key/value settings (32-bit integers, floats, texts) in one SQLite file.
/// Every set is durable when it returns: one transaction per set, or per Batch.
/// When the file cannot be used the store says so once in the log and keeps the values in
/// memory for the session, leaving the file as it is. Main thread only.
class SettingsStore {
public:
    /// File name of the store inside its data folder.
    static constexpr std::string_view FileName = "settings.db";

    /// Starts in memory, empty, until Open succeeds.
    SettingsStore();
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    /// Opens the store at a location: a path ending in ".db" is the database file itself, any
    /// other path is the folder that holds "settings.db"; missing folders are created. False, with one
    /// error in the log, when it cannot be used; the store then runs in memory with defaults.
    bool Open(const std::filesystem::path& location);
    /// True when values reach a file; false while running in memory.
    bool IsPersistent() const { return _persistent; }
    /// The database file in use; empty while running in memory.
    const std::filesystem::path& FilePath() const { return _file; }
    /// Changes whenever the values may have changed (a write, the end of a batch, another file or
    /// memory opened) and is never the same for two stores of the process: a reader may keep what it
    /// read for as long as the version stays.
    uint64_t Version() const { return _version; }

    /// The integer under key, or fallback when absent or stored as another kind (with a warning).
    int32_t GetInt(std::string_view key, int32_t fallback = 0) const;
    /// The float under key, or fallback when absent or stored as another kind (with a warning).
    float GetFloat(std::string_view key, float fallback = 0.0f) const;
    /// The text under key, or fallback when absent or stored as another kind (with a warning).
    std::string GetString(std::string_view key, std::string_view fallback = {}) const;

    /// Stores an integer under key, replacing any value of any kind; true once it is durable.
    bool SetInt(std::string_view key, int32_t value);
    /// Stores a float under key, replacing any value of any kind; true once it is durable.
    bool SetFloat(std::string_view key, float value);
    /// Stores a text under key, replacing any value of any kind; true once it is durable.
    bool SetString(std::string_view key, std::string_view value);

    /// True when key holds a value of any kind.
    bool HasKey(std::string_view key) const;
    /// Removes key; true when the removal is durable (also when the key was absent).
    bool DeleteKey(std::string_view key);
    /// Removes every key; true when the removal is durable.
    bool DeleteAll();

    /// Groups the sets and deletes made while it lives into one transaction, committed when it
    /// ends (or at Commit). Batches nest; only the outermost one commits.
    class Batch {
    public:
        /// Begins the transaction (or joins the enclosing batch).
        explicit Batch(SettingsStore& store);
        /// Commits if Commit was not called.
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;
        /// Ends the batch now; true when everything in it is durable (or joined an outer batch).
        bool Commit();

    private:
        SettingsStore* _store;
        bool _open = true;
    };

private:
    enum class Kind : int { Int = 0, Float = 1, String = 2 };
    bool OpenFile(const std::filesystem::path& file);
    void OpenMemory();
    void Close();
    /// Gives the store a version no store of the process had before.
    void Touch();
    bool Prepare();
    bool Exec(const char* sql);
    /// Runs a bound statement that changes data: its own transaction, or part of the open batch.
    bool StepWrite(sqlite3_stmt* stmt, std::string_view key, std::string_view what);
    /// Positions the read statement on key; false when absent or of another kind (warned).
    bool Find(std::string_view key, Kind wanted) const;
    void BeginBatch();
    bool EndBatch();
    void LogWriteError(std::string_view what, std::string_view key) const;

    sqlite3* _db = nullptr;
    sqlite3_stmt* _get = nullptr;
    sqlite3_stmt* _put = nullptr;
    sqlite3_stmt* _delete = nullptr;
    sqlite3_stmt* _deleteAll = nullptr;
    sqlite3_stmt* _has = nullptr;
    std::filesystem::path _file;
    bool _persistent = false;
    uint64_t _version = 0;
    int _batchDepth = 0;
    bool _batchFailed = false;
};

}  // namespace engine
