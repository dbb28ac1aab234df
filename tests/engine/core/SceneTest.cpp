#include "support/Recorder.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>

using namespace engine;
using testsupport::Journal;
using testsupport::Recorder;

namespace {

// Scenes built in code through the scene source, as the asset layer builds them from files.
class SceneTest : public ::testing::Test {
protected:
    Engine engine;
    std::vector<std::string> events;
    Connection loaded, unloaded;
    void SetUp() override {
        Journal().clear();
        engine.Scenes().SetSceneSource([](const std::string& name, Scene& scene) {
            if (name != "Level_1") return false;
            auto root = GameObject::CreateDetached("Board");
            root->AddComponent<Recorder>()->logUpdates = false;
            GameObject::Attach(std::move(root), scene);
            return true;
        });
        loaded = engine.Scenes().SceneLoaded.Connect(
            [this](Scene& s, LoadSceneMode) { events.push_back(std::to_string(Time::FrameCount()) + ":loaded " + s.Name()); });
        unloaded = engine.Scenes().SceneUnloaded.Connect(
            [this](Scene& s) { events.push_back(std::to_string(Time::FrameCount()) + ":unloaded " + s.Name()); });
    }
};

TEST_F(SceneTest, AdditiveLoadCompletesNextFrameWithAwake) {
    auto op = engine.Scenes().LoadSceneAsync("Level_1");
    EXPECT_FALSE(op->IsDone());
    EXPECT_EQ(GameObject::Find("Board"), nullptr);
    engine.Frame(0.02);
    EXPECT_TRUE(op->IsDone());
    ASSERT_NE(GameObject::Find("Board"), nullptr);
    EXPECT_EQ(events, (std::vector<std::string>{"1:loaded Level_1"}));
    EXPECT_EQ(Journal().front(), "1:Board.Awake");
    EXPECT_EQ(engine.Scenes().SceneCount(), 2) << "the untitled start scene and the level";
    EXPECT_EQ(engine.Scenes().GetActiveScene()->Name(), "Untitled") << "additive loads leave the active scene";
}

TEST_F(SceneTest, TwoCopiesAndUnloadInALaterFrame) {
    engine.Scenes().LoadSceneAsync("Level_1");
    engine.Scenes().LoadSceneAsync("Level_1");
    engine.Frame(0.02);
    auto scenes = engine.Scenes().LoadedScenes();
    ASSERT_EQ(scenes.size(), 3u);
    // Both copies share a name, so only the handle tells them apart. Index 0 is the start scene.
    EXPECT_NE(scenes[1]->Handle(), scenes[2]->Handle());
    Ref<GameObject> board = scenes[1]->Roots().front().get();
    auto op = engine.Scenes().UnloadSceneAsync(scenes[1]);
    ASSERT_TRUE(op);
    EXPECT_FALSE(op->IsDone());
    engine.Frame(0.02);
    EXPECT_TRUE(op->IsDone());
    EXPECT_FALSE(board);
    EXPECT_EQ(engine.Scenes().SceneCount(), 2);
    EXPECT_EQ(events.back(), "2:unloaded Level_1");
    EXPECT_EQ(FindObjectsOfType<Recorder>().size(), 1u) << "the other copy stays";
}

TEST_F(SceneTest, PersistentObjectsOutliveUnload) {
    engine.Scenes().LoadSceneAsync("Level_1");
    engine.Frame(0.02);
    Scene* level = engine.Scenes().GetSceneByName("Level_1");
    // Create puts new objects in the active scene, so this places Keeper in the level.
    // DontDestroyOnLoad must then take it out before the unload, which also hands the active role
    // back to "Untitled".
    engine.Scenes().SetActiveScene(level);
    Ref<GameObject> keeper = GameObject::Create("Keeper");
    EXPECT_EQ(keeper->GetScene(), level);
    DontDestroyOnLoad(keeper.Get());
    engine.Scenes().UnloadSceneAsync(level);
    engine.Frame(0.02);
    EXPECT_TRUE(keeper);
    EXPECT_EQ(GameObject::Find("Keeper"), keeper.Get());
    EXPECT_EQ(engine.Scenes().GetActiveScene()->Name(), "Untitled");
}

TEST_F(SceneTest, UnknownSceneIsLoggedAndLoadsNothing) {
    LogCapture capture;
    auto op = engine.Scenes().LoadSceneAsync("Level_9");
    engine.Frame(0.02);
    // A failed load still completes its operation, so code waiting on it is not left hanging.
    EXPECT_TRUE(op->IsDone());
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "Level_9"));
    EXPECT_EQ(engine.Scenes().SceneCount(), 1);
    EXPECT_TRUE(events.empty());
}

TEST_F(SceneTest, SingleLoadReplacesOtherScenes) {
    Ref<GameObject> old = GameObject::Create("Old");
    engine.Scenes().LoadSceneAsync("Level_1", LoadSceneMode::Single);
    engine.Frame(0.02);
    EXPECT_FALSE(old);
    // Unlike an additive load, a single load removes even the start scene and makes the new one
    // active.
    EXPECT_EQ(engine.Scenes().SceneCount(), 1);
    EXPECT_EQ(engine.Scenes().GetActiveScene()->Name(), "Level_1");
}

TEST(Signal, SubscriptionEndsWithItsConnection) {
    Signal<int> s;
    int sum = 0;
    {
        Connection c = s.Connect([&](int v) { sum += v; });
        s.Emit(2);
    }
    s.Emit(5);
    EXPECT_EQ(sum, 2);
    Connection self;
    self = s.Connect([&](int) {
        self.Disconnect();
        ++sum;
    });  // leaving while being called
    s.Emit(1);
    s.Emit(1);
    EXPECT_EQ(sum, 3);
}

}  // namespace
