// The content catalogue on the shipped store: the bead colours from the start, the six levels'
// materials and pictures one level per frame, lookups by the cycle level, and a missing resource
// left as an empty entry.
#include "game/data/GameDataAdapter.h"
#include "game/world/ContentTools.h"

#include "engine/assets/AssetStore.h"
#include "engine/assets/Material.h"
#include "engine/assets/Texture.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/platform/HeadlessHost.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace {

std::string StoreRoot() {
    const char* env = std::getenv("GLUESORT_ASSETS");
    // The fallback is relative, so it depends on the working directory of the test run.
    return env ? env : "assets";
}

// A host on the store with the player's stored level, and a catalogue in its scene.
class ContentToolsTest : public ::testing::Test {
protected:
    // The order matters: the store becomes current before anything can load from it, and the level
    // is written to the settings before GameDataAdapter::Load reads them. The component comes
    // last, once both are in place.
    void Open(int storedLevel, const std::string& root = StoreRoot()) {
        store = std::make_unique<engine::AssetStore>(root);
        engine::AssetStore::SetCurrent(store.get());
        engine::HostOptions o;
        o.Headless = true;
        o.DataDir = data.Root();
        host = std::make_unique<engine::HeadlessHost>(o);
        host->Settings().SetInt("KeyLevel", storedLevel);
        GameDataAdapter::Load();
        content = engine::GameObject::Create("ContentTools")->AddComponent<ContentTools>();
    }
    void TearDown() override {
        // The host goes first, so its scene is torn down while the store is still current; the
        // store object itself lives until the fixture is destroyed.
        host.reset();
        engine::AssetStore::SetCurrent(nullptr);
    }
    std::shared_ptr<engine::Material> Mat(const std::string& path) { return store->Load<engine::Material>(path); }

    TempDir data;
    std::unique_ptr<engine::AssetStore> store;
    std::unique_ptr<engine::HeadlessHost> host;
    ContentTools* content = nullptr;
};

TEST_F(ContentToolsTest, BeadColoursAnswerAtOnceTheRestAfterLoading) {
    Open(1);
    // Null, not an empty list, is the answer for tables that have not been loaded.
    EXPECT_EQ(content->GetBallMaterials(BallType::Left), nullptr);
    EXPECT_EQ(content->GetLevelSprites(1), nullptr);
    const auto* colors = content->GetBeadColors(1);
    ASSERT_NE(colors, nullptr);
    ASSERT_EQ(colors->size(), 2u);
    EXPECT_NEAR((*colors)[0].r, 248 / 255.0f, 1e-6f);
    EXPECT_NEAR((*colors)[0].g, 241 / 255.0f, 1e-6f);
    EXPECT_NEAR((*colors)[0].b, 50 / 255.0f, 1e-6f);
    EXPECT_EQ((*colors)[0].a, 1.0f);
    EXPECT_EQ((*content->GetBeadColors(6))[1].ToHtml(), "#4BFDFBFF");
    // Levels count from 1 to 6; the numbers just outside that range give null.
    EXPECT_EQ(content->GetBeadColors(0), nullptr);
    EXPECT_EQ(content->GetBeadColors(7), nullptr);
}

TEST_F(ContentToolsTest, LoadsOneLevelAFrameAndCallsBackOnceRightAfterTheSixth) {
    Open(1);
    int calls = 0;
    // Counts by reference, so a late or repeated call from any later frame would show up in the
    // checks below.
    content->Load([&] { ++calls; });
    // Level 1 in the frame the routine starts, each further level one frame later.
    for (int level = 1; level <= 6; ++level) {
        // Checked before stepping: level 1 is there as soon as Load returns, and level 6 after
        // five steps. The next level must still be missing, which proves that loading is spread
        // over frames.
        EXPECT_NE(content->GetLevelSprites(level), nullptr) << "level " << level;
        if (level < 6) EXPECT_EQ(content->GetLevelSprites(level + 1), nullptr) << "level " << level + 1;
        EXPECT_EQ(calls, level == 6 ? 1 : 0) << "after level " << level;
        host->Step();
    }
    // Extra frames after the end, to show that a finished routine does not call back again.
    host->RunFrames(5);
    EXPECT_EQ(calls, 1);
    const auto* pictures = content->GetLevelSprites(3);
    ASSERT_EQ(pictures->size(), 3u);
    // Compares pointers, so the catalogue must hold the very object the store hands out for that
    // path, not an equal copy.
    EXPECT_EQ((*pictures)[0], store->Load<engine::Sprite>("UI/pic_3"));
    EXPECT_EQ((*pictures)[2], store->Load<engine::Sprite>("UI/3_2"));

    // A second run builds the tables afresh; without a callback it calls nothing.
    content->Load(nullptr);
    host->RunFrames(6);
    EXPECT_EQ(calls, 1);
    EXPECT_NE(content->GetLevelSprites(6), nullptr);
}

struct CycleCase {
    int storedLevel;
    int contentLevel;
};

// The fixture already derives from Test, so the parameter comes through WithParamInterface;
// TestWithParam would add a second Test base.
class ContentCycle : public ContentToolsTest, public ::testing::WithParamInterface<CycleCase> {};

TEST_P(ContentCycle, TheBallMaterialsAreThoseOfTheCycleLevel) {
    Open(GetParam().storedLevel);
    content->Load(nullptr);
    host->RunFrames(6);
    const std::string folder = "BallMats/Level" + std::to_string(GetParam().contentLevel) + "/";
    const auto* left = content->GetBallMaterials(BallType::Left);
    const auto* right = content->GetBallMaterials(BallType::Right);
    ASSERT_NE(left, nullptr);
    ASSERT_NE(right, nullptr);
    EXPECT_EQ(*left, (ContentTools::MaterialList{Mat(folder + "Left_1"), Mat(folder + "Left_2")}));
    EXPECT_EQ(*right, (ContentTools::MaterialList{Mat(folder + "Right_1"), Mat(folder + "Right_2")}));
    // Two failed loads would also compare equal above, as null against null; this rules that out.
    EXPECT_NE((*left)[0], nullptr);
}

// The content level is (stored - 1) % 6 + 1: 6 stays 6, 7 wraps to 1, and 14 gives 13 % 6 + 1 = 2.
INSTANTIATE_TEST_SUITE_P(RealLevels, ContentCycle,
                         ::testing::Values(CycleCase{1, 1}, CycleCase{3, 3}, CycleCase{6, 6}, CycleCase{7, 1},
                                           CycleCase{14, 2}));

TEST_F(ContentToolsTest, AMissingResourceLeavesAnEmptyEntryAndTheRestLoads) {
    TempDir copy;
    // Works on a full copy, so that deleting a file leaves the real store untouched.
    std::filesystem::copy(StoreRoot(), copy.Path(), std::filesystem::copy_options::recursive);
    bool removed = false;
    for (const auto& entry : std::filesystem::directory_iterator(copy.Path() / "BallMats" / "Level1"))
        if (entry.path().filename().string().rfind("Right_2.", 0) == 0) removed = std::filesystem::remove(entry.path());
    // Stops here if no file was deleted, as the checks below would then say nothing about a
    // missing resource.
    ASSERT_TRUE(removed);
    Open(1, copy.Root());
    content->Load(nullptr);
    host->RunFrames(6);
    const auto* right = content->GetBallMaterials(BallType::Right);
    ASSERT_NE(right, nullptr);
    // The failed entry keeps its slot, so the list still has two places and the index of the good
    // one does not shift.
    ASSERT_EQ(right->size(), 2u);
    EXPECT_NE((*right)[0], nullptr);
    EXPECT_EQ((*right)[1], nullptr);
    EXPECT_NE(content->GetLevelSprites(6), nullptr);
}

}  // namespace
