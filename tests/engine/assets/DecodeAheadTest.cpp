// Pictures decoded on the worker threads ahead of their loads: the loads take them as they would
// have decoded them, and a document's pictures are all sent off once it is read.
#include "TestPictures.h"
#include "support/TempDir.h"

#include "engine/assets/AssetStore.h"
#include "engine/assets/Material.h"
#include "engine/assets/SceneFile.h"
#include "engine/assets/Texture.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/WorkerPool.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

namespace {

using asset_test::Png;

class DecodeAheadTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!WorkerPool::Shared().HasWorkers()) GTEST_SKIP() << "no threads here";
        dir.Write("UI/pic_1.png", Png(5, 3, 10));
        dir.Write("UI/pic_2.png", Png(2, 7, 90));
        dir.Write("UI/broken.png", Png(4, 4, 30).substr(0, 60));
        dir.Write("Texts/a.txt", "ay");
        dir.Write("Mats/m.mat.json", R"({"shader": "Lit", "texture": "UI/pic_1"})");
    }
    TempDir dir;
};

TEST_F(DecodeAheadTest, ALoadTakesThePictureDecodedAheadAsItWouldHaveDecodedIt) {
    AssetStore plain(dir.Root()), ahead(dir.Root());
    for (const char* path : {"UI/pic_1", "UI/pic_2"}) ahead.DecodeAhead(path);
    // As a texture and as the whole-texture sprite, which loads the texture.
    auto sprite = ahead.Load<Sprite>("UI/pic_2");
    for (const char* path : {"UI/pic_1", "UI/pic_2"}) {
        auto want = plain.Load<Texture>(path);
        auto got = ahead.Load<Texture>(path);
        ASSERT_TRUE(want && got) << path;
        EXPECT_EQ(got->Width(), want->Width()) << path;
        EXPECT_EQ(got->Height(), want->Height()) << path;
        EXPECT_EQ(got->Pixels(), want->Pixels()) << path;
        EXPECT_EQ(got->Path(), path);
        EXPECT_FALSE(ahead.TakeDecodedAhead(*ahead.Find(path))) << path << ": taken once, by its load";
    }
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->GetTexture(), ahead.Load<Texture>("UI/pic_2"));
}

TEST_F(DecodeAheadTest, ADamagedPictureFailsItsLoadAsItWouldHaveAndIsSaidOnTheLoadingThread) {
    AssetStore store(dir.Root());
    LogCapture log;
    store.DecodeAhead("UI/broken");
    EXPECT_EQ(store.Load<Texture>("UI/broken"), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "broken.png: not a picture that can be read"));
    EXPECT_EQ(log.Count(LogLevel::Info), 1u) << "one line, from the load; the worker says nothing";
}

// Nothing to do for what is no picture, is not there, or is loaded already.
TEST_F(DecodeAheadTest, OnlyPicturesNotYetLoadedAreDecodedAhead) {
    AssetStore store(dir.Root());
    auto loaded = store.Load<Texture>("UI/pic_1");
    for (const char* path : {"UI/pic_1", "Texts/a", "UI/none"}) store.DecodeAhead(path);
    EXPECT_FALSE(store.TakeDecodedAhead(*store.Find("UI/pic_1")));
    EXPECT_FALSE(store.TakeDecodedAhead(*store.Find("Texts/a")));
    EXPECT_EQ(store.Load<Texture>("UI/pic_1"), loaded);
    store.DecodeAhead("UI/pic_2");
    store.DecodeAhead("UI/pic_2");
    EXPECT_TRUE(store.TakeDecodedAhead(*store.Find("UI/pic_2")));
    EXPECT_FALSE(store.TakeDecodedAhead(*store.Find("UI/pic_2"))) << "asked twice, decoded once";
}

// A material not loaded yet sends off its own picture.
TEST_F(DecodeAheadTest, AMaterialSendsOffItsPicture) {
    AssetStore store(dir.Root());
    store.DecodeAhead("Mats/m");
    EXPECT_TRUE(store.TakeDecodedAhead(*store.Find("UI/pic_1")));
    ASSERT_TRUE(store.Load<Material>("Mats/m"));
    store.DecodeAhead("Mats/m");
    EXPECT_FALSE(store.TakeDecodedAhead(*store.Find("UI/pic_1"))) << "loaded, with its picture";
}

// A document read by the scene loader sends off every picture it names, wherever it names it,
// before its objects are built.
TEST_F(DecodeAheadTest, ADocumentSendsOffThePicturesItNames) {
    AssetStore store(dir.Root());
    SceneFileLoader loader(&store, "t.template.json");
    LogCapture log;
    auto object =
        loader.LoadTemplate(R"({"name": "T", "components": [{"type": "NoSuchComponent", "_list": [{"_pic": "UI/pic_2"}],
                            "_text": "Texts/a"}]})");
    EXPECT_TRUE(store.TakeDecodedAhead(*store.Find("UI/pic_2")));
    EXPECT_FALSE(store.TakeDecodedAhead(*store.Find("UI/pic_1")));
}

}  // namespace
