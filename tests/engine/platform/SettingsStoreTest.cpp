#include "engine/platform/SettingsStore.h"
#include "support/TempDir.h"

#include "engine/core/Log.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using engine::LogCapture;
using engine::LogLevel;
using engine::SettingsStore;

namespace {

// Binary mode keeps every byte as it is. A file that cannot be opened gives an empty vector, not
// an error.
std::vector<char> ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces the whole file. The stream closes on return, so a store opened next sees all the bytes.
void WriteBytes(const fs::path& file, const std::vector<char>& bytes) {
    std::ofstream out(file, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The standard fixes the generator's sequence, so one seed gives the same bytes in every run and a
// failure can be repeated.
std::vector<char> RandomBytes(size_t n, unsigned seed) {
    std::mt19937 gen(seed);
    std::vector<char> bytes(n);
    for (char& b : bytes) b = static_cast<char>(gen() & 0xff);
    return bytes;
}

// The framework builds a new fixture object for each test, so no test meets another's database.
class SettingsStoreTest : public ::testing::Test {
protected:
    TempDir _dir;
};

// ---- persistence ----------------------------------------------------------------------------

class SettingsStoreLocationTest : public SettingsStoreTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(SettingsStoreLocationTest, ValuesSurviveReopening) {
    const fs::path location = _dir.Path() / GetParam();
    // A NUL inside the text, which must survive; the literal's own terminator is not part of it.
    constexpr char kText[] = "zwei W\xc3\xb6rter\0und mehr";
    const std::string text(kText, sizeof kText - 1);
    {
        SettingsStore store;
        ASSERT_TRUE(store.Open(location));
        EXPECT_TRUE(store.IsPersistent());
        EXPECT_TRUE(store.SetInt("KeyLevel", 7));
        EXPECT_TRUE(store.SetInt("min", std::numeric_limits<int32_t>::min()));
        EXPECT_TRUE(store.SetInt("max", std::numeric_limits<int32_t>::max()));
        EXPECT_TRUE(store.SetFloat("volume", 0.1f));
        EXPECT_TRUE(store.SetFloat("nan", std::numeric_limits<float>::quiet_NaN()));
        EXPECT_TRUE(store.SetString("name", text));
        EXPECT_TRUE(store.SetInt("KeyLevel", 8));  // replaces
    }
    SettingsStore store;
    LogCapture log;
    ASSERT_TRUE(store.Open(location));
    EXPECT_TRUE(fs::is_regular_file(store.FilePath()));
    EXPECT_EQ(store.GetInt("KeyLevel", 1), 8);
    EXPECT_EQ(store.GetInt("min"), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(store.GetInt("max"), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(store.GetFloat("volume"), 0.1f);
    EXPECT_TRUE(std::isnan(store.GetFloat("nan", 1.0f)));
    EXPECT_EQ(store.GetString("name"), text);
    EXPECT_TRUE(store.HasKey("name"));
    EXPECT_FALSE(store.HasKey("absent"));
    EXPECT_EQ(store.GetInt("absent", 1), 1);
    EXPECT_EQ(store.GetFloat("absent", 2.5f), 2.5f);
    EXPECT_EQ(store.GetString("absent", "none"), "none");
    EXPECT_EQ(log.Count(LogLevel::Warning), 0u);
}

// A folder (created, nested) or the database file itself.
INSTANTIATE_TEST_SUITE_P(Locations, SettingsStoreLocationTest, ::testing::Values("data/gluesort", "elsewhere/prefs.db"));

TEST_F(SettingsStoreTest, OpensSettingsDbInsideTheFolder) {
    SettingsStore store;
    ASSERT_TRUE(store.Open(_dir.Path()));
    EXPECT_EQ(store.FilePath(), _dir.Path() / "settings.db");
    // The commit has to succeed first, since the check below looks for the log it leaves behind.
    ASSERT_TRUE(store.SetInt("a", 1));
    // Commits go to the write-ahead log, which lives beside the file while the store is open.
    EXPECT_TRUE(fs::exists(_dir.Path() / "settings.db-wal"));
}

// Readers keep what they read while the version stays: every change moves it, reads do not, and
// no two stores share one.
TEST_F(SettingsStoreTest, VersionMovesWithEveryChangeAndOnlyThen) {
    SettingsStore store, other;
    ASSERT_TRUE(store.Open(_dir.Path()));
    EXPECT_NE(store.Version(), other.Version());
    std::vector<uint64_t> seen{store.Version()};
    // Compares with the last version noted, then notes the current one even if it has not moved,
    // so each step is judged against the step before it.
    auto moved = [&] {
        const bool changed = store.Version() != seen.back();
        seen.push_back(store.Version());
        return changed;
    };
    store.SetInt("a", 1);
    EXPECT_TRUE(moved()) << "a set";
    store.GetInt("a");
    store.HasKey("a");
    EXPECT_FALSE(moved()) << "reads";
    store.DeleteKey("a");
    EXPECT_TRUE(moved()) << "a delete";
    {
        SettingsStore::Batch batch(store);
        store.SetInt("b", 2);
    }
    EXPECT_TRUE(moved()) << "a batch";
    // Opening the same folder again counts as a change, since the values a reader holds may no
    // longer match the file.
    store.Open(_dir.Path());
    EXPECT_TRUE(moved()) << "opened again";
    std::sort(seen.begin(), seen.end());
    // Six versions were noted, the first and one for each of five checks. The reads repeat the one
    // before them, which leaves five distinct values; a version used twice would leave fewer.
    EXPECT_EQ(std::unique(seen.begin(), seen.end()) - seen.begin(), 5) << "versions are never reused";
}

// The child reports only after its calls returned, then dies without any chance to flush.
TEST_F(SettingsStoreTest, ValueSetBeforeSigkillIsReadByTheNextProcess) {
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Each process closes the pipe end it does not use.
        close(ready[0]);
        SettingsStore store;
        bool ok = store.Open(_dir.Path()) && store.SetInt("KeyLevel", 42);
        {
            SettingsStore::Batch batch(store);
            // The call stands before "&& ok", so it runs even when an earlier one failed.
            ok = store.SetString("grouped", "yes") && ok;
            ok = store.SetFloat("volume", 0.75f) && ok;
            // Committed by hand, because the process is killed and the destructor's turn may never
            // come.
            ok = batch.Commit() && ok;
        }
        char byte = ok ? '1' : '0';
        // _exit ends the child without running the exit handlers it inherited from the test
        // program.
        if (write(ready[1], &byte, 1) != 1) _exit(3);
        // Waiting here keeps the store open, so its destructor gets no chance to finish any work
        // before the kill.
        for (;;) pause();
    }
    // With the parent's copy closed, a child that dies early makes the read below return 0 instead
    // of blocking for ever.
    close(ready[1]);
    char byte = 0;
    // Blocks until the child reports, so the kill cannot come before its sets have returned.
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    close(ready[0]);
    ASSERT_EQ(kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    // Checked only after the child has been reaped, so a failed set does not leave it paused in
    // the background.
    ASSERT_EQ(byte, '1') << "the child's sets failed";

    SettingsStore store;
    ASSERT_TRUE(store.Open(_dir.Path()));
    EXPECT_EQ(store.GetInt("KeyLevel", 1), 42);
    EXPECT_EQ(store.GetString("grouped"), "yes");
    EXPECT_EQ(store.GetFloat("volume"), 0.75f);
}

TEST_F(SettingsStoreTest, BatchIsInvisibleToOthersUntilItCommits) {
    SettingsStore writer;
    SettingsStore reader;
    ASSERT_TRUE(writer.Open(_dir.Path()));
    ASSERT_TRUE(reader.Open(_dir.Path()));
    {
        SettingsStore::Batch outer(writer);
        EXPECT_TRUE(writer.SetInt("a", 1));
        {
            // The end of the inner batch commits nothing by itself: the reader still misses both
            // keys until the outer one ends.
            SettingsStore::Batch inner(writer);
            EXPECT_TRUE(writer.SetInt("b", 2));
        }
        EXPECT_EQ(writer.GetInt("b"), 2);  // the writer sees its own batch
        EXPECT_FALSE(reader.HasKey("a"));
        EXPECT_FALSE(reader.HasKey("b"));
    }
    EXPECT_EQ(reader.GetInt("a"), 1);
    EXPECT_EQ(reader.GetInt("b"), 2);
    // A set outside any batch is visible to another connection as soon as it returns.
    EXPECT_TRUE(writer.SetInt("c", 3));
    EXPECT_EQ(reader.GetInt("c"), 3);
}

TEST_F(SettingsStoreTest, DeleteKeyAndDeleteAllAreDurable) {
    {
        SettingsStore store;
        ASSERT_TRUE(store.Open(_dir.Path()));
        store.SetInt("a", 1);
        store.SetFloat("b", 2.0f);
        store.SetString("c", "3");
        EXPECT_TRUE(store.DeleteKey("b"));
        // Deleting a key that is not there counts as success.
        EXPECT_TRUE(store.DeleteKey("never-set"));
        EXPECT_FALSE(store.HasKey("b"));
        EXPECT_EQ(store.GetFloat("b", -1.0f), -1.0f);
    }
    {
        // Each block closes its store, so these checks read what reached the file and not what the
        // first store remembered.
        SettingsStore store;
        ASSERT_TRUE(store.Open(_dir.Path()));
        EXPECT_TRUE(store.HasKey("a"));
        EXPECT_FALSE(store.HasKey("b"));
        EXPECT_TRUE(store.HasKey("c"));
        EXPECT_TRUE(store.DeleteAll());
        EXPECT_FALSE(store.HasKey("a"));
    }
    SettingsStore store;
    ASSERT_TRUE(store.Open(_dir.Path()));
    EXPECT_FALSE(store.HasKey("a"));
    EXPECT_FALSE(store.HasKey("c"));
    EXPECT_TRUE(store.SetInt("a", 5));  // still usable after clearing
    EXPECT_EQ(store.GetInt("a"), 5);
}

TEST_F(SettingsStoreTest, KeysAndTextsAreStoredLiterally) {
    const std::vector<std::string> keys = {
        "it's", "\"quoted\"", "x'); DROP TABLE settings; --", "' OR '1'='1", "%s%n{}",       "",
        "Key",  "key",        std::string("nul\0inside", 10), "nul",         "\xe9\x8d\xb5",
    };
    {
        SettingsStore store;
        ASSERT_TRUE(store.Open(_dir.Path()));
        for (size_t i = 0; i < keys.size(); ++i) {
            ASSERT_TRUE(store.SetInt(keys[i], static_cast<int32_t>(i)));
            ASSERT_TRUE(store.SetString("text" + std::to_string(i), keys[i]));
        }
    }
    SettingsStore store;
    ASSERT_TRUE(store.Open(_dir.Path()));
    for (size_t i = 0; i < keys.size(); ++i) {
        EXPECT_EQ(store.GetInt(keys[i], -1), static_cast<int32_t>(i)) << "key #" << i;
        EXPECT_EQ(store.GetString("text" + std::to_string(i)), keys[i]) << "text #" << i;
    }
    EXPECT_FALSE(store.HasKey("x"));
    EXPECT_TRUE(store.DeleteKey("' OR '1'='1"));
    EXPECT_TRUE(store.HasKey("it's"));  // the delete matched its key only
}

// ---- type per value -------------------------------------------------------------------------

enum class Kind { Int, Float, String };

struct MismatchCase {
    Kind stored;
    Kind asked;
    const char* warning;
};

// Stores five in each kind under the same key. Even the text "5" could be converted to a number,
// so a refusal to read it comes from the kind and not from a failed conversion.
void Store(SettingsStore& s, Kind kind) {
    switch (kind) {
        case Kind::Int: s.SetInt("v", 5); break;
        case Kind::Float: s.SetFloat("v", 5.0f); break;
        case Kind::String: s.SetString("v", "5"); break;
    }
}

std::string MismatchName(const ::testing::TestParamInfo<MismatchCase>& info) {
    static const char* const names[] = {"Int", "Float", "String"};
    return std::string(names[static_cast<int>(info.param.stored)]) + "AskedAs" + names[static_cast<int>(info.param.asked)];
}

class SettingsStoreMismatchTest : public SettingsStoreTest, public ::testing::WithParamInterface<MismatchCase> {};

TEST_P(SettingsStoreMismatchTest, ReadsTheDefaultWithAWarning) {
    const MismatchCase& c = GetParam();
    SettingsStore store;
    ASSERT_TRUE(store.Open(_dir.Path()));
    Store(store, c.stored);
    // Started after the value is stored, so the single entry expected below belongs to the read.
    LogCapture log;
    switch (c.asked) {
        // The default differs from the stored five, so a converted value cannot pass for it.
        case Kind::Int: EXPECT_EQ(store.GetInt("v", -9), -9); break;
        case Kind::Float: EXPECT_EQ(store.GetFloat("v", -9.0f), -9.0f); break;
        case Kind::String: EXPECT_EQ(store.GetString("v", "dflt"), "dflt"); break;
    }
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].level, LogLevel::Warning);
    EXPECT_EQ(log.Entries()[0].text, c.warning);
    EXPECT_TRUE(store.HasKey("v"));  // the value itself is kept
}

// Covers each ordered pair of two different kinds. The texts are compared whole, so a change of
// wording in the store has to be made here too.
INSTANTIATE_TEST_SUITE_P(
    Kinds, SettingsStoreMismatchTest,
    ::testing::Values(
        MismatchCase{Kind::Int, Kind::Float, "settings: \"v\" holds an integer, not a float; the default is used"},
        MismatchCase{Kind::Int, Kind::String, "settings: \"v\" holds an integer, not a text; the default is used"},
        MismatchCase{Kind::Float, Kind::Int, "settings: \"v\" holds a float, not an integer; the default is used"},
        MismatchCase{Kind::Float, Kind::String, "settings: \"v\" holds a float, not a text; the default is used"},
        MismatchCase{Kind::String, Kind::Int, "settings: \"v\" holds a text, not an integer; the default is used"},
        MismatchCase{Kind::String, Kind::Float, "settings: \"v\" holds a text, not a float; the default is used"}),
    MismatchName);

TEST_F(SettingsStoreTest, SettingAnotherKindReplacesTheValue) {
    SettingsStore store;
    ASSERT_TRUE(store.Open(_dir.Path()));
    store.SetString("v", "text");
    store.SetInt("v", 3);
    LogCapture log;
    EXPECT_EQ(store.GetInt("v"), 3);
    // The kind is replaced together with the value, so no trace of the earlier text is left to
    // warn about.
    EXPECT_EQ(log.Count(LogLevel::Warning), 0u);
}

// ---- unusable files and folders -------------------------------------------------------------

struct BadFileCase {
    const char* name;
    std::vector<char> bytes;
};

class SettingsStoreBadFileTest : public SettingsStoreTest, public ::testing::WithParamInterface<BadFileCase> {};

// Opening must refuse the file once, with its path, keep working in memory and leave the file,
// and any journal beside it, exactly as it was.
void ExpectRefusedAndLeftAsItWas(const fs::path& dir, const fs::path& file) {
    // Taken before the store comes near the file, as the reference for the checks at the end.
    const std::vector<char> bytes = ReadBytes(file);
    const auto before = fs::last_write_time(file);
    {
        LogCapture log;
        SettingsStore store;
        EXPECT_FALSE(store.Open(dir));
        EXPECT_FALSE(store.IsPersistent());
        EXPECT_TRUE(store.FilePath().empty());

        EXPECT_EQ(store.GetInt("KeyLevel", 1), 1);
        EXPECT_TRUE(store.SetInt("KeyLevel", 2));
        EXPECT_EQ(store.GetInt("KeyLevel", 1), 2);
        {
            // A batch has to work in memory as well, with its values kept once it ends.
            SettingsStore::Batch batch(store);
            store.SetString("s", "x");
        }
        EXPECT_EQ(store.GetString("s"), "x");
        EXPECT_TRUE(store.DeleteAll());
        EXPECT_FALSE(store.HasKey("KeyLevel"));

        // Count takes in the given level and those above it: it finds one entry here, and that
        // entry is an Error. None of the calls after the failed opening may add another.
        ASSERT_EQ(log.Count(LogLevel::Warning), 1u) << "reported once";
        EXPECT_EQ(log.Entries()[0].level, LogLevel::Error);
        EXPECT_NE(log.Entries()[0].text.find(file.string()), std::string::npos) << log.Entries()[0].text;
    }
    // Compared after the store is closed, so writes made while closing would be noticed too. The
    // time also gives away a rewrite with identical bytes.
    EXPECT_EQ(ReadBytes(file), bytes);
    EXPECT_EQ(fs::last_write_time(file), before);
    EXPECT_FALSE(fs::exists(dir / "settings.db-wal"));
    EXPECT_FALSE(fs::exists(dir / "settings.db-journal"));
}

TEST_P(SettingsStoreBadFileTest, IsLeftUntouchedAndTheStoreRunsInMemory) {
    const fs::path file = _dir.Path() / "settings.db";
    WriteBytes(file, GetParam().bytes);
    ExpectRefusedAndLeftAsItWas(_dir.Path(), file);
}

// The first 16 bytes are SQLite's signature with its closing NUL, so a look at the signature alone
// would accept the file. The refusal has to come from reading further.
std::vector<char> HeaderThenGarbage() {
    const std::string header("SQLite format 3\0", 16);
    std::vector<char> bytes = RandomBytes(8192, 7);
    std::copy(header.begin(), header.end(), bytes.begin());
    return bytes;
}

INSTANTIATE_TEST_SUITE_P(Files, SettingsStoreBadFileTest,
                         ::testing::Values(BadFileCase{"RandomBytes", RandomBytes(4096, 1)},
                                           BadFileCase{"PlainText", {'h', 'e', 'l', 'l', 'o', '\n'}},
                                           BadFileCase{"SqliteHeaderThenGarbage", HeaderThenGarbage()}),
                         [](const auto& info) { return std::string(info.param.name); });

// Databases that are valid SQLite but not the store's own: another program's, a look-alike
// table, or the store's table damaged in a way only the full integrity check sees.
struct ForeignDatabaseCase {
    const char* name;
    const char* sql;
    // Bytes of the written file to overwrite (same length), for damage SQL cannot make.
    const char* patchFrom = "";
    // Equal length keeps all other bytes at their offsets, so the damage is limited to the text
    // replaced.
    const char* patchTo = "";
};

class SettingsStoreForeignDatabaseTest : public SettingsStoreTest, public ::testing::WithParamInterface<ForeignDatabaseCase> {};

TEST_P(SettingsStoreForeignDatabaseTest, IsRefusedAndLeftUntouched) {
    const ForeignDatabaseCase& c = GetParam();
    const fs::path file = _dir.Path() / "settings.db";
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, c.sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    // Closed before the file is patched or measured, so this connection cannot change it
    // afterwards.
    sqlite3_close(db);
    if (*c.patchFrom) {
        std::vector<char> bytes = ReadBytes(file);
        const std::string from = c.patchFrom, to = c.patchTo;
        auto at = std::search(bytes.begin(), bytes.end(), from.begin(), from.end());
        // Without a match the file would stay sound, and the case would not test the damage it is
        // named for.
        ASSERT_NE(at, bytes.end());
        std::copy(to.begin(), to.end(), at);
        WriteBytes(file, bytes);
    }
    ExpectRefusedAndLeftAsItWas(_dir.Path(), file);
}

INSTANTIATE_TEST_SUITE_P(
    Databases, SettingsStoreForeignDatabaseTest,
    ::testing::Values(ForeignDatabaseCase{"AnotherProgram",
                                          "CREATE TABLE users (id INTEGER PRIMARY KEY, name TEXT); "
                                          "INSERT INTO users (name) VALUES ('ann');"},
                      // Sets would append rows and reads would find the oldest.
                      ForeignDatabaseCase{"TableWithoutPrimaryKey",
                                          "CREATE TABLE settings (key TEXT NOT NULL, kind INTEGER NOT NULL, value); "
                                          "INSERT INTO settings VALUES ('KeyLevel', 0, 3);"},
                      ForeignDatabaseCase{"OtherColumns", "CREATE TABLE settings (name TEXT PRIMARY KEY, v);"},
                      ForeignDatabaseCase{
                          "View", "CREATE TABLE t (x); CREATE VIEW settings AS SELECT x AS key, 0 AS kind, x AS value FROM t;"},
                      ForeignDatabaseCase{"StoreTableBesideAnother",
                                          "CREATE TABLE settings (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, "
                                          "value) WITHOUT ROWID; CREATE TABLE extra (x);"},
                      // Passes the quick check; a set would be acknowledged and then not be found.
                      ForeignDatabaseCase{
                          "RowsOutOfKeyOrder",
                          "CREATE TABLE settings (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) WITHOUT ROWID; "
                          "INSERT INTO settings VALUES ('KeyB', 0, 1), ('KeyC', 0, 2), ('KeyD', 0, 3);",
                          "KeyB", "KeyZ"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsStoreTest, FolderThatCannotBeCreatedIsReportedOnce) {
    WriteBytes(_dir.Path() / "plain-file", {'x'});
    // A regular file stands where a parent folder is needed, so creating the path fails whatever
    // rights the user has.
    const fs::path folder = _dir.Path() / "plain-file" / "gluesort";
    LogCapture log;
    SettingsStore store;
    EXPECT_FALSE(store.Open(folder));
    EXPECT_FALSE(store.IsPersistent());
    EXPECT_TRUE(store.SetInt("KeyCoin", 3));
    EXPECT_EQ(store.GetInt("KeyCoin"), 3);
    ASSERT_EQ(log.Count(LogLevel::Warning), 1u);
    EXPECT_EQ(log.Entries()[0].level, LogLevel::Error);
    EXPECT_NE(log.Entries()[0].text.find(folder.string()), std::string::npos) << log.Entries()[0].text;
}

TEST_F(SettingsStoreTest, DatabasePathThatIsAFolderIsReportedOnce) {
    // The folder exists and is usable, but the name of the database inside it is taken by a
    // directory.
    fs::create_directories(_dir.Path() / "settings.db");
    LogCapture log;
    SettingsStore store;
    EXPECT_FALSE(store.Open(_dir.Path()));
    EXPECT_TRUE(store.SetFloat("f", 1.0f));
    EXPECT_EQ(store.GetFloat("f"), 1.0f);
    ASSERT_EQ(log.Count(LogLevel::Warning), 1u);
    EXPECT_NE(log.Entries()[0].text.find((_dir.Path() / "settings.db").string()), std::string::npos);
    EXPECT_TRUE(fs::is_directory(_dir.Path() / "settings.db"));
}

TEST_F(SettingsStoreTest, ReopeningAfterAFailureUsesTheGoodFile) {
    WriteBytes(_dir.Path() / "bad.db", RandomBytes(1024, 3));
    SettingsStore store;
    {
        // Swallows the expected error, which other tests check in detail.
        LogCapture quiet;
        EXPECT_FALSE(store.Open(_dir.Path() / "bad.db"));
    }
    store.SetInt("lost", 1);  // memory only
    // The same object moves from memory to a file. What was set in between is dropped, not carried
    // over into the database.
    ASSERT_TRUE(store.Open(_dir.Path() / "good"));
    EXPECT_TRUE(store.IsPersistent());
    EXPECT_FALSE(store.HasKey("lost"));
    EXPECT_TRUE(store.SetInt("kept", 2));
    // Opened while the first store is still open, so the value has to come from the shared file
    // and not from that store's memory.
    SettingsStore next;
    ASSERT_TRUE(next.Open(_dir.Path() / "good"));
    EXPECT_EQ(next.GetInt("kept"), 2);
}

// A store that was never opened is not a failed one: it keeps values in memory and logs nothing at
// any level, where a refused file is reported once.
TEST(SettingsStoreMemoryTest, UnopenedStoreWorksInMemoryWithoutComplaint) {
    LogCapture log;
    SettingsStore store;
    EXPECT_FALSE(store.IsPersistent());
    EXPECT_FALSE(store.HasKey("a"));
    EXPECT_TRUE(store.SetInt("a", 1));
    EXPECT_EQ(store.GetInt("a"), 1);
    EXPECT_EQ(log.Entries().size(), 0u);
}

}  // namespace
