/*
 * Runs the asset store against small folder trees written to a temporary directory and checks how
 * paths are answered: without extension, by type, shared between callers, and with one report when
 * two files claim a path. Asynchronous requests wait in the store until a completion step, which
 * the tests either call by hand or leave to an engine frame through the asset system. The engine
 * tests leave a process-wide current store behind, so they clear it before their local store goes
 * away. The last tests cover how the root folder is chosen and what a missing one reports.
 */
#include "support/TempDir.h"

#include "engine/assets/AssetStore.h"
#include "engine/assets/AssetSystem.h"
#include "engine/assets/Material.h"
#include "engine/assets/TextAsset.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace engine;

namespace {

// Asks for an asset while its scene is being loaded, which happens just before the frame's loads complete.
class AsksInAwake : public Behaviour {
public:
    // A function-local static, because the scene loader creates the component and the test holds
    // no pointer to it. It outlives the test, so its user sets it to null before and after.
    static AssetRequestPtr& Last() {
        static AssetRequestPtr r;
        return r;
    }

protected:
    void Awake() override { Last() = AssetStore::Current()->LoadAsync("Texts/a"); }
};

class AssetStoreTest : public ::testing::Test {
protected:
    TempDir dir;
    void SetUp() override {
        dir.Write("Texts/b.txt", "bee");
        dir.Write("Texts/a.txt", "ay");
        dir.Write("Texts/Deeper/c.json", "{\"c\": 1}");
        // Shares the prefix "Texts" without being below that folder, so a plain prefix match in
        // LoadAll would wrongly return it.
        dir.Write("Textsmore/d.txt", "not below Texts");
        dir.Write("BallMats/Level1/Left_1.mat.json", R"({"shader": "Ball", "colors": {"_Color": "#FF0000"}})");
        dir.Write("notes.md", "ignored: not an asset kind");
    }
};

TEST_F(AssetStoreTest, TypedLoadFindsByPathWithoutExtensionAndShares) {
    AssetStore store(dir.Root());
    auto a = store.Load<TextAsset>("Texts/a");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->Text(), "ay");
    EXPECT_EQ(a->Path(), "Texts/a");
    EXPECT_EQ(a->Name(), "a");
    EXPECT_EQ(store.Load<TextAsset>("Texts/a"), a) << "loads are cached and shared";
    auto m = store.Load<Material>("BallMats/Level1/Left_1");
    ASSERT_TRUE(m);
    EXPECT_EQ(m->Shader(), "Ball");
    EXPECT_EQ(store.Load(m->Path()), m) << "the untyped load gives the file's default type, the same object";
}

TEST_F(AssetStoreTest, AbsentOrOtherTypeGivesNullAndLogsNothing) {
    AssetStore store(dir.Root());
    LogCapture log;
    EXPECT_EQ(store.Load<TextAsset>("Texts/missing"), nullptr);
    EXPECT_EQ(store.Load<TextAsset>("Texts/a.txt"), nullptr) << "the extension is not part of the path";
    EXPECT_EQ(store.Load<TextAsset>("texts/a"), nullptr) << "paths are case-sensitive";
    EXPECT_EQ(store.Load<Material>("Texts/a"), nullptr);
    EXPECT_EQ(store.Load<TextAsset>("notes"), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Info), 0u);
}

TEST_F(AssetStoreTest, LoadAllIsSortedByPathAndStaysBelowTheFolder) {
    AssetStore store(dir.Root());
    std::vector<std::string> paths;
    for (auto& t : store.LoadAll<TextAsset>("Texts/")) paths.push_back(t->Path());
    // Upper case sorts before lower case in byte order ('D' is 68, 'a' is 97), so the deeper file
    // comes first.
    EXPECT_EQ(paths, (std::vector<std::string>{"Texts/Deeper/c", "Texts/a", "Texts/b"}));
    EXPECT_TRUE(store.LoadAll<Material>("Texts").empty());
    EXPECT_TRUE(store.LoadAll<TextAsset>("Nowhere").empty());
}

TEST_F(AssetStoreTest, TwoFilesAnsweringOnePathAreReportedAtStart) {
    // The second file and the log capture must both come before the store, since the clash is
    // reported while it is constructed. "a.json" sorts before "a.txt", so "{}" is the text served
    // below.
    dir.Write("Texts/a.json", "{}");
    LogCapture log;
    AssetStore store(dir.Root());
    ASSERT_EQ(store.Problems().size(), 1u);
    EXPECT_NE(store.Problems()[0].find("\"Texts/a\""), std::string::npos);
    EXPECT_NE(store.Problems()[0].find("Texts/a.json"), std::string::npos);
    EXPECT_NE(store.Problems()[0].find("Texts/a.txt"), std::string::npos);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "two asset files answer the path"));
    // The first by file name keeps answering, so a run is reproducible.
    EXPECT_EQ(store.Load<TextAsset>("Texts/a")->Text(), "{}");
}

TEST_F(AssetStoreTest, AsyncRequestCompletesAtALaterCompletion) {
    AssetStore store(dir.Root());
    auto found = store.LoadAsync("Texts/b");
    auto missing = store.LoadAsync("Texts/none");
    EXPECT_FALSE(found->IsDone());
    EXPECT_EQ(store.PendingCount(), 2u);
    AssetRequestPtr chained;
    // Asks for more from inside the completion step. The new request must join the next batch;
    // otherwise a callback that keeps asking could hold CompletePending forever.
    found->OnCompleted([&](AsyncOperation&) { chained = store.LoadAsync<TextAsset>("Texts/a"); });
    store.CompletePending();
    ASSERT_TRUE(found->IsDone());
    EXPECT_TRUE(found->Found());
    EXPECT_EQ(found->Get<TextAsset>()->Text(), "bee");
    EXPECT_TRUE(missing->IsDone());
    EXPECT_FALSE(missing->Found());
    ASSERT_TRUE(chained);
    EXPECT_FALSE(chained->IsDone()) << "a request made during completion waits for the next one";
    store.CompletePending();
    EXPECT_TRUE(chained->Found());
}

class AwaitsLoad : public Behaviour {
public:
    AssetStore* store = nullptr;
    std::vector<std::string> seen;
    // Records the frame count on both sides of the wait. The local r holds on to the request
    // across the suspension, so the result can be read after resuming.
    Routine Load() {
        auto r = store->LoadAsync("Texts/a");
        seen.push_back("asked " + std::to_string(Time::FrameCount()));
        co_await r;
        seen.push_back("got " + r->Get<TextAsset>()->Text() + " " + std::to_string(Time::FrameCount()));
    }
};

TEST_F(AssetStoreTest, RoutineAwaitsAnAsyncLoadDoneInTheNextFrame) {
    AssetStore store(dir.Root());
    Engine engine;
    engine.AddSystem<AssetSystem>(engine, store);
    EXPECT_EQ(AssetStore::Current(), &store);
    auto* go = GameObject::Create("Loader");
    auto* b = go->AddComponent<AwaitsLoad>();
    b->store = &store;
    b->StartRoutine(b->Load());
    engine.Frame(0.02);
    engine.Frame(0.02);
    ASSERT_EQ(b->seen.size(), 2u);
    EXPECT_EQ(b->seen[0], "asked 0");
    EXPECT_EQ(b->seen[1], "got ay 1");
    // The store is a local, so the current pointer would dangle into later tests if left set.
    AssetStore::SetCurrent(nullptr);
}

TEST_F(AssetStoreTest, RequestMadeWhileASceneLoadsIsDoneInTheNextFrame) {
    dir.Write("Scenes/Asks.scene.json", R"({"objects": [{"name": "Asker", "components": [{"type": "AsksInAwake"}]}]})");
    AssetStore store(dir.Root());
    Engine engine;
    engine.AddSystem<AssetSystem>(engine, store);
    AsksInAwake::Last() = nullptr;
    // The load happens inside the next Frame call, so Awake asks just ahead of that frame's
    // completion step. A store that finished whatever was pending would answer in the same frame.
    engine.Scenes().LoadSceneAsync("Asks");
    engine.Frame(0.02);
    AssetRequestPtr request = AsksInAwake::Last();
    ASSERT_TRUE(request) << "the scene loaded and Awake ran";
    EXPECT_FALSE(request->IsDone()) << "a request is never done in the frame that made it";
    engine.Frame(0.02);
    EXPECT_TRUE(request->Found());
    AsksInAwake::Last() = nullptr;
    AssetStore::SetCurrent(nullptr);
}

TEST(AssetStoreRoot, GivenFolderThenBesideTheProgramThenTheEnvironment) {
    TempDir install;
    install.Write("assets/ProjectSettings.json", "{}");
    const std::string program = install.Root() + "/gluesort";
    EXPECT_EQ(AssetStore::LocateRoot("/some/where", program), "/some/where");
    EXPECT_EQ(AssetStore::LocateRoot("", program), install.Root() + "/assets");
    // The expectation reads the environment too, so it holds whether or not the variable is set
    // for the test run; unset or empty means plain "assets".
    const char* env = std::getenv("GLUESORT_ASSETS");
    // There is no assets folder in install/bin, next to this program path, so the search moves on
    // to the environment.
    EXPECT_EQ(AssetStore::LocateRoot("", install.Root() + "/bin/gluesort"), env && *env ? env : "assets");
}

TEST(AssetStoreRoot, MissingFolderIsAProblem) {
    LogCapture log;
    AssetStore store("/nonexistent/gluesort/store");
    EXPECT_EQ(store.Problems().size(), 1u);
    EXPECT_EQ(store.Load<TextAsset>("x"), nullptr);
}

}  // namespace

GLUESORT_REGISTER_COMPONENT(AsksInAwake, engine::Behaviour);
