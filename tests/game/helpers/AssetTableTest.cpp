#include "game/helpers/BaseDatabase.h"
#include "game/helpers/BaseDatabaseAsset.h"

#include "engine/assets/AssetStore.h"
#include "engine/core/Log.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace {

struct LevelRow : public TableAsset {
    LevelRow() = default;
    LevelRow(int id, std::string scene) : TableAsset(id), Scene(std::move(scene)) {}
    std::string Scene;
    static void Reflect(engine::TypeBuilder<LevelRow>& b) {
        // The id belongs to the base class, so it is reflected through the base's helper; it
        // appears as "_id" in the JSON of the load test.
        ReflectId(b);
        b.Field("Scene", &LevelRow::Scene);
    }
};

// A table that notes what it heard, in order.
struct LevelTable : public TableDatabase<LevelRow> {
    std::vector<std::string> heard;
    static void Reflect(engine::TypeBuilder<LevelTable>& b) { ReflectObjects(b); }

protected:
    // The row's name is its id padded to four digits, so adding id 1 is noted as "add 0001".
    void OnAddObject(LevelRow& r) override { heard.push_back("add " + r.Name()); }
    void OnRemoveObject(const LevelRow& r) override { heard.push_back("remove " + r.Name()); }
};

}  // namespace

GLUESORT_REGISTER_RECORD(LevelRow);
GLUESORT_REGISTER_RECORD(LevelTable);

namespace {

TEST(AssetTableTest, RecordIdsAndNames) {
    struct Case {
        LevelRow row;
        int id;
        const char* name;
    };
    const Case cases[] = {{LevelRow(), -1, "-0001"},
                          {LevelRow(7, ""), 7, "0007"},
                          {LevelRow(12345, ""), 12345, "12345"},
                          {LevelRow(0, ""), 0, "0000"}};
    for (const Case& c : cases) {
        EXPECT_EQ(c.row.Id(), c.id);
        EXPECT_EQ(c.row.Name(), c.name);
    }
    LevelRow r(3, "a");
    r.SetName("ignored");
    EXPECT_EQ(r.Name(), "0003");
}

TEST(AssetTableTest, ChangesAreHeardInOrder) {
    LevelTable t;
    t.Add(LevelRow(1, "a"));
    t.Add(LevelRow(2, "b"));
    t.Insert(0, LevelRow(3, "c"));
    t.Replace(1, LevelRow(4, "d"));
    t.RemoveAt(0);
    t.Remove(LevelRow(9, "never there"));
    t.Remove(LevelRow(2, "b"));
    EXPECT_EQ(t.heard, (std::vector<std::string>{"add 0001", "add 0002", "add 0003", "remove 0001", "add 0004", "remove 0003",
                                                 "remove 0009", "remove 0002"}));
    ASSERT_EQ(t.Count(), 1);
    EXPECT_EQ(t.Get(0)->Scene, "d");
    EXPECT_EQ(t.Get(1), nullptr);
    EXPECT_EQ(t.Get(-1), nullptr);

    // Bad positions are logged and change nothing.
    engine::LogCapture log;
    t.Insert(5, LevelRow(5, "e"));
    t.RemoveAt(1);
    t.Replace(-1, LevelRow(5, "e"));
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 3u);
    EXPECT_EQ(t.Count(), 1);
    EXPECT_EQ(t.heard.size(), 8u);
}

TEST(AssetTableTest, IdsAndTheLookup) {
    LevelTable t;
    EXPECT_EQ(t.GetNextId(), 1);
    for (int id : {3, 9, 4}) t.Add(LevelRow(id, "s" + std::to_string(id)));
    // The next id is one above the highest in use, 9 + 1, wherever that row stands in the table.
    EXPECT_EQ(t.GetNextId(), 10);
    EXPECT_EQ(t.GetById(9)->Scene, "s9");
    EXPECT_EQ(t.GetById(5), nullptr);

    // Same size, records moved: the lookup never answers with a record of another id.
    t.RemoveAt(0);
    // The count is 3 again, as before the removal, but id 9 has moved from position 1 to 0. A
    // lookup refreshed just on a change of size would miss this.
    t.Add(LevelRow(5, "s5"));
    EXPECT_EQ(t.GetById(9)->Scene, "s9");
    EXPECT_EQ(t.GetById(5)->Scene, "s5");
    EXPECT_EQ(t.GetById(3), nullptr);

    // A second record with an id that is taken does not break the table; the first one answers.
    t.Add(LevelRow(5, "second"));
    EXPECT_EQ(t.GetById(5)->Scene, "s5");

    LevelTable unset;
    unset.Add(LevelRow());
    unset.Add(LevelRow());
    // Two rows with id -1 do not pull the next id down to -1 + 1 = 0; numbering starts at 1.
    EXPECT_EQ(unset.GetNextId(), 1);
}

TEST(AssetTableTest, LoadsFromTheStoreWithoutResourcesAndAssetPieces) {
    TempDir dir;
    dir.Write(
        "Assets/Tables/Levels.record.json",
        R"({"type": "LevelTable", "value": {"_objects": [{"_id": 2, "Scene": "Level_2"}, {"_id": 6, "Scene": "Level_6"}]}})");
    engine::AssetStore store(dir.Root());
    engine::AssetStore::SetCurrent(&store);
    engine::LogCapture log;
    auto table = LevelTable::GetDatabase<LevelTable>("Assets/Resources/Tables/", "Levels.asset");
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->Count(), 2);
    EXPECT_EQ(table->GetById(6)->Scene, "Level_6");
    EXPECT_EQ(table->GetNextId(), 7);
    EXPECT_TRUE(
        log.Contains(engine::LogLevel::Info, "Loading Database at path (Assets/Resources/Tables/) with name Levels.asset"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "All GOOD!"));
    // The store shares the table: a second load sees the change.
    table->Add(LevelRow(7, "Level_7"));
    EXPECT_EQ(LevelTable::GetDatabase<LevelTable>("Assets/Tables/", "Levels")->Count(), 3);

    log.Clear();
    EXPECT_EQ(LevelTable::GetDatabase<LevelTable>("Assets/Tables/", "Missing"), nullptr);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "No Database found"));
    EXPECT_FALSE(log.Contains(engine::LogLevel::Info, "All GOOD!"));
    engine::AssetStore::SetCurrent(nullptr);
}

}  // namespace
