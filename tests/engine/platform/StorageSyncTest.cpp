#include "engine/platform/SettingsStore.h"
#include "engine/platform/StorageSync.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using engine::SettingsStore;
namespace StorageSync = engine::StorageSync;

namespace {

// What a second connection reads at each call of the commit hook: the browser copies the file
// to its storage at that moment, so what is not yet committed then would not be kept.
class StorageSyncTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(_store.Open(_dir.Path()));
        ASSERT_TRUE(_reader.Open(_dir.Path()));
        StorageSync::SetListener([this] { _seen.push_back(Visible()); });
    }
    void TearDown() override { StorageSync::SetListener({}); }

    std::string Visible() const {
        std::string s;
        for (const char* key : {"a", "b", "c"})
            s += _reader.HasKey(key) ? std::to_string(_reader.GetInt(key)) : std::string("-");
        return s;
    }

    TempDir _dir;
    SettingsStore _store;
    SettingsStore _reader;
    std::vector<std::string> _seen;
};

struct CommitCase {
    const char* name;
    std::function<void(SettingsStore&)> change;
    std::vector<std::string> seen;  // what the other connection read at each hook call
};

class StorageSyncCommitTest : public StorageSyncTest, public ::testing::WithParamInterface<CommitCase> {};

TEST_P(StorageSyncCommitTest, IsToldOnceEachChangeIsCommitted) {
    GetParam().change(_store);
    EXPECT_EQ(_seen, GetParam().seen);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, StorageSyncCommitTest,
    ::testing::Values(
        // Outside a batch every set is its own transaction.
        CommitCase{"TwoSets", [](SettingsStore& s) { s.SetInt("a", 1), s.SetInt("b", 2); }, {"1--", "12-"}},
        // A batch, nested or not, is one write of the data folder, after its commit.
        CommitCase{"NestedBatch",
                   [](SettingsStore& s) {
                       SettingsStore::Batch outer(s);
                       s.SetInt("a", 1);
                       {
                           SettingsStore::Batch inner(s);
                           s.SetInt("b", 2);
                       }
                       s.SetInt("c", 3);
                   },
                   {"123"}},
        CommitCase{"DeleteAfterSet", [](SettingsStore& s) { s.SetInt("c", 7), s.DeleteKey("c"); }, {"--7", "---"}},
        // Reads change nothing that would need writing.
        CommitCase{"ReadsOnly", [](SettingsStore& s) { s.GetInt("a"), s.HasKey("b"), s.GetString("c"); }, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StorageSyncMemoryTest, StoreInMemoryHasNothingToWrite) {
    int calls = 0;
    StorageSync::SetListener([&] { ++calls; });
    SettingsStore memory;
    memory.SetInt("a", 1);
    {
        SettingsStore::Batch batch(memory);
        memory.SetInt("b", 2);
    }
    StorageSync::SetListener({});
    EXPECT_EQ(calls, 0);
}

}  // namespace
