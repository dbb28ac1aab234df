#include "game/resources/AssetManager.h"

#include "support/TempDir.h"

#include "engine/assets/AssetStore.h"
#include "engine/assets/AssetSystem.h"
#include "engine/assets/TextAsset.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using engine::Asset;
using engine::LogLevel;

namespace {

class AssetManagerTest : public ::testing::Test {
protected:
    // The store comes before the engine because AssetSystem is built from a reference to it. The
    // files are written out of alphabetical order and one sits a folder deeper, which the folder
    // load test relies on.
    void SetUp() override {
        files.Write("Texts/b.txt", "bee");
        files.Write("Texts/a.txt", "ay");
        files.Write("Texts/Deeper/c.txt", "sea");
        store = std::make_unique<engine::AssetStore>(files.Root());
        engine = std::make_unique<engine::Engine>();
        engine->AddSystem<engine::AssetSystem>(*engine, *store);
    }
    // The engine goes first, while the store its AssetSystem refers to is still alive. The current
    // store pointer is static, so it is cleared before the fixture frees the store; otherwise it
    // could dangle into the next test.
    void TearDown() override {
        engine.reset();
        engine::AssetStore::SetCurrent(nullptr);
    }
    void Frame() { engine->Frame(1.0 / 60.0); }
    // A callback that keeps what it is given.
    AssetManager::AssetCallback Keep(std::vector<std::shared_ptr<Asset>>& into) {
        // The vector is captured by reference, so it has to outlive any frame in which the load
        // can still answer.
        return [&into](std::shared_ptr<Asset> a) { into.push_back(std::move(a)); };
    }

    TempDir files;
    std::unique_ptr<engine::AssetStore> store;
    std::unique_ptr<engine::Engine> engine;
};

// The first Frame() lets the component start, the second completes the load. From then on the path
// is answered from the cache, with the same asset object and without a frame.
TEST_F(AssetManagerTest, ASecondLoadOfALoadedPathAnswersInsideTheCall) {
    engine::GameObject::Create("Loader")->AddComponent<AssetManager>();
    Frame();
    std::vector<std::shared_ptr<Asset>> first, second;
    AssetManager::LoadAssetAsync("Texts/a", Keep(first));
    EXPECT_TRUE(first.empty()) << "an uncached path loads in a later frame";
    Frame();
    ASSERT_EQ(first.size(), 1u);
    ASSERT_TRUE(first[0]);
    EXPECT_EQ(std::dynamic_pointer_cast<engine::TextAsset>(first[0])->Text(), "ay");

    AssetManager::LoadAssetAsync("Texts/a", Keep(second));
    ASSERT_EQ(second.size(), 1u) << "a cached path calls back before returning";
    EXPECT_EQ(second[0], first[0]);
}

// LoadAsset bypasses the cache in both directions: it adds no entry, and a later asynchronous load
// of the path still waits for a frame. The pointers match because the store hands out one shared
// object per asset, not because AssetManager remembered it.
TEST_F(AssetManagerTest, ASynchronousLoadDoesNotFillTheCache) {
    std::shared_ptr<Asset> direct = AssetManager::LoadAsset("Texts/b");
    ASSERT_TRUE(direct);
    EXPECT_EQ(AssetManager::CachedCount(), 0u);

    std::vector<std::shared_ptr<Asset>> got;
    AssetManager::LoadAssetAsync("Texts/b", Keep(got));
    EXPECT_TRUE(got.empty()) << "still asynchronous: the synchronous load left no cache entry";
    Frame();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0], direct) << "the store shares its assets";
    EXPECT_EQ(AssetManager::LoadAsset("Texts/b"), direct);
    EXPECT_EQ(AssetManager::CachedCount(), 1u);
}

// Paths are not folded to one case before the lookup. The second request finds no entry and would
// have to wait for a frame, so the count stays at 1.
TEST_F(AssetManagerTest, TheCacheKeyIsThePathAsPassed) {
    std::vector<std::shared_ptr<Asset>> got;
    AssetManager::LoadAssetAsync("Texts/a", Keep(got));
    Frame();
    AssetManager::LoadAssetAsync("texts/a", Keep(got));
    EXPECT_EQ(got.size(), 1u) << "another spelling is another cache key";
}

TEST_F(AssetManagerTest, LoadsBeforeTheFirstFrameAreServed) {
    // No AssetManager has run yet: the cache and the runner exist all the same.
    engine::GameObject::Create("Loader")->AddComponent<AssetManager>();
    // Adding the component does not set Instance(); its first frame does. The request made in
    // between must survive that start.
    EXPECT_EQ(AssetManager::Instance(), nullptr);
    std::vector<std::shared_ptr<Asset>> got;
    AssetManager::LoadAssetAsync("Texts/a", Keep(got));
    Frame();
    ASSERT_EQ(got.size(), 1u);
    ASSERT_NE(AssetManager::Instance(), nullptr);
    AssetManager::LoadAssetAsync("Texts/a", Keep(got));
    // Answered at once, so the first component to start keeps what was cached in that frame. A
    // second component, by contrast, begins with an empty cache.
    EXPECT_EQ(got.size(), 2u);
}

TEST_F(AssetManagerTest, AMisspeltPathLogsOnceAndNeverCallsBack) {
    engine::LogCapture log;
    int calls = 0;
    AssetManager::LoadAssetAsync("Texts/nope", [&](const std::shared_ptr<Asset>&) { ++calls; });
    Frame();
    Frame();
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "AssetManager  DoGetAsset can not get asset for path = Texts/nope"));
    EXPECT_EQ(AssetManager::CachedCount(), 0u);
}

// Both requests are made before a frame runs, so neither finds a cache entry and each is queued
// with its own callback. They share one key, hence two answers but a single entry.
TEST_F(AssetManagerTest, OverlappingLoadsOfOnePathBothCallBack) {
    std::vector<std::shared_ptr<Asset>> got;
    AssetManager::LoadAssetAsync("Texts/a", Keep(got));
    AssetManager::LoadAssetAsync("Texts/a", Keep(got));
    Frame();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0], got[1]);
    EXPECT_EQ(AssetManager::CachedCount(), 1u);
}

TEST_F(AssetManagerTest, AThrowingCallbackGoesToTheExceptionLog) {
    engine::LogCapture log;
    auto thrower = [](const std::shared_ptr<Asset>&) { throw std::runtime_error("panel broke"); };
    AssetManager::LoadAssetAsync("Texts/a", thrower);
    Frame();
    EXPECT_TRUE(log.Contains(LogLevel::Exception, "panel broke"));
    EXPECT_EQ(AssetManager::CachedCount(), 1u) << "stored before the callback ran";

    log.Clear();
    EXPECT_NO_THROW(AssetManager::LoadAssetAsync("Texts/a", thrower));
    EXPECT_TRUE(log.Contains(LogLevel::Exception, "panel broke"));
    std::vector<std::shared_ptr<Asset>> got;
    AssetManager::LoadAssetAsync("Texts/a", Keep(got));
    EXPECT_EQ(got.size(), 1u) << "the loader carries on";
}

TEST_F(AssetManagerTest, ArgumentErrors) {
    engine::LogCapture log;
    int calls = 0;
    AssetManager::LoadAssetAsync("", [&](const std::shared_ptr<Asset>&) { ++calls; });
    EXPECT_TRUE(log.Contains(LogLevel::Error, "AssetManager GetAssets  assetPath is null!"));
    log.Clear();
    AssetManager::LoadAssetAsync("Texts/a", nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "AssetManager GetAssets onGetAsset is null!"));
    log.Clear();
    EXPECT_EQ(AssetManager::LoadAsset(""), nullptr);
    EXPECT_EQ(AssetManager::LoadAsset<engine::TextAsset>(""), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error), 2u);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "AssetManager GetAssets  assetPath is null!"));
    log.Clear();
    EXPECT_FALSE(AssetManager::LoadAllAssetsSync<engine::TextAsset>("").has_value());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "AssetManager GetAllAssets  assetDir is null!"));
    Frame();
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(AssetManager::CachedCount(), 0u);
}

// A missing file is reported by the null result without a warning, so callers of the synchronous
// calls have to check it themselves.
TEST_F(AssetManagerTest, SynchronousLoadsFindNothingQuietly) {
    engine::LogCapture log;
    EXPECT_EQ(AssetManager::LoadAsset("Texts/nope"), nullptr);
    EXPECT_EQ(AssetManager::LoadAsset<engine::TextAsset>("Texts/nope"), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Warning), 0u);
}

// The file in the subfolder comes first, then a and b, although b was written first. Like the
// single synchronous load, the folder load leaves the cache empty.
TEST_F(AssetManagerTest, FolderLoadGivesEveryAssetBelowInTheStoresOrder) {
    auto all = AssetManager::LoadAllAssetsSync<engine::TextAsset>("Texts");
    ASSERT_TRUE(all.has_value());
    std::vector<std::string> texts;
    for (auto& t : *all) texts.push_back(t->Text());
    EXPECT_EQ(texts, (std::vector<std::string>{"sea", "ay", "bee"}));
    EXPECT_EQ(AssetManager::CachedCount(), 0u);
}

TEST_F(AssetManagerTest, DestroyingTheComponentEmptiesTheCache) {
    auto* go = engine::GameObject::Create("Loader");
    go->AddComponent<AssetManager>();
    std::vector<std::shared_ptr<Asset>> got;
    AssetManager::LoadAssetAsync("Texts/a", Keep(got));
    Frame();
    ASSERT_EQ(AssetManager::CachedCount(), 1u);
    engine::DestroyImmediate(go);
    EXPECT_EQ(AssetManager::CachedCount(), 0u);
    EXPECT_EQ(AssetManager::Instance(), nullptr);

    // Loads still work afterwards, asynchronously again.
    AssetManager::LoadAssetAsync("Texts/a", Keep(got));
    // Still 1 right after the call: the entry went with the component, even though got keeps the
    // asset itself alive.
    EXPECT_EQ(got.size(), 1u);
    Frame();
    EXPECT_EQ(got.size(), 2u);
}

// Taking over happens in the second component's first frame, not when it is added. The first
// loader's object still exists at that point, so the cache is emptied by the takeover and not by a
// destruction.
TEST_F(AssetManagerTest, ASecondLoaderTakesOverWithAnEmptyCache) {
    engine::GameObject::Create("Loader")->AddComponent<AssetManager>();
    std::vector<std::shared_ptr<Asset>> got;
    AssetManager::LoadAssetAsync("Texts/a", Keep(got));
    Frame();
    ASSERT_EQ(AssetManager::CachedCount(), 1u);

    auto* second = engine::GameObject::Create("Loader2")->AddComponent<AssetManager>();
    Frame();
    EXPECT_EQ(AssetManager::Instance(), second);
    EXPECT_EQ(AssetManager::CachedCount(), 0u);
    AssetManager::LoadAssetAsync("Texts/a", Keep(got));
    EXPECT_EQ(got.size(), 1u) << "loaded anew, not from the cache of the first loader";
    Frame();
    EXPECT_EQ(got.size(), 2u);
}

TEST_F(AssetManagerTest, ACachedCallbackMayEmptyTheCacheBeforeItThrows) {
    std::vector<std::shared_ptr<Asset>> got;
    AssetManager::LoadAssetAsync("Texts/a", Keep(got));
    Frame();
    ASSERT_EQ(AssetManager::CachedCount(), 1u);
    engine::LogCapture log;
    AssetManager::LoadAssetAsync("Texts/a", [](const std::shared_ptr<Asset>& a) {
        AssetManager::ClearAssetCache();
        if (a) throw 7;
    });
    EXPECT_EQ(AssetManager::CachedCount(), 0u);
    EXPECT_TRUE(log.Contains(LogLevel::Exception, "Texts/a"));
}

// The test adds no AssetManager component, so it is the end of the engine that clears the cache
// here and not the destruction of a component.
TEST_F(AssetManagerTest, TheCacheDoesNotOutliveTheEngine) {
    std::vector<std::shared_ptr<Asset>> got;
    AssetManager::LoadAssetAsync("Texts/a", Keep(got));
    Frame();
    ASSERT_EQ(AssetManager::CachedCount(), 1u);
    engine.reset();
    EXPECT_EQ(AssetManager::CachedCount(), 0u);
}

}  // namespace
