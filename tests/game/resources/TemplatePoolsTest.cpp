#include "game/resources/EffectPools.h"
#include "game/resources/ExplosionPools.h"
#include "game/resources/ObjPools.h"

#include "engine/assets/AssetStore.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <type_traits>

namespace {

using engine::GameObject;

// Builds the smallest template the tests need, a name and an active flag. The name goes into the
// JSON unescaped, so it must not contain quotes or backslashes.
std::string TemplateText(const std::string& name, bool active = true) {
    return R"({"name": ")" + name + R"(", "active": )" + (active ? "true" : "false") + "}";
}

class TemplatePoolsTest : public ::testing::Test {
protected:
    // The pools take no store as an argument, so the current one has to be set before the first
    // frame makes them look for templates.
    void SetUp() override {
        dir.Write("Effects/Glow.template.json", TemplateText("Glow"));
        dir.Write("Effects/Spark.template.json", TemplateText("Spark"));
        dir.Write("Effects/Sleepy.template.json", TemplateText("Sleepy", false));
        dir.Write("Explosions/Boom.template.json", TemplateText("Boom"));
        dir.Write("Prefab/Objs/Crate.template.json", TemplateText("Crate"));
        store = std::make_unique<engine::AssetStore>(dir.Root());
        engine::AssetStore::SetCurrent(store.get());
    }
    // Clears the static pointer while the store still exists; the members are destroyed
    // afterwards.
    void TearDown() override { engine::AssetStore::SetCurrent(nullptr); }
    template <class P>
    P* Make(int originCount) {
        // The object is active, so OriginCount is set after AddComponent has returned. That is
        // early enough here because stocking waits for the first frame.
        GameObject* go = GameObject::Create(std::string("[pool]") + typeid(P).name());
        auto* p = go->AddComponent<P>();
        p->OriginCount = originCount;
        return p;
    }
    void Frames(int n, double dt = 0.1) {
        for (int i = 0; i < n; ++i) engine.Frame(dt);
    }
    // Destruction runs in reverse, so the engine and its pools go before the store, and the store
    // before its folder.
    TempDir dir;
    std::unique_ptr<engine::AssetStore> store;
    engine::Engine engine;
};

TEST_F(TemplatePoolsTest, StockIsMadeOneTemplateAFrameAndLentFirstInFirstOut) {
    EffectPools* pools = Make<EffectPools>(3);
    Frames(1);
    EXPECT_EQ(pools->TemplateList.size(), 3u);
    EXPECT_EQ(pools->FreeCount("Glow"), 3);
    EXPECT_EQ(pools->FreeCount("Sleepy"), 0);  // its frame has not come yet
    Frames(2);
    EXPECT_EQ(pools->FreeCount("Sleepy"), 3);
    Frames(1);
    EXPECT_TRUE(pools->Premade());
    // Three templates with three clones each. Glow is stocked first, so its clones are the first
    // three children, which the loop below relies on.
    EXPECT_EQ(pools->GetTransform()->ChildCount(), 9);
    std::vector<GameObject*> premade;
    for (int i = 0; i < 3; ++i) {
        GameObject* g = pools->GetTransform()->GetChild(i)->GetGameObject();
        EXPECT_FALSE(g->ActiveSelf());
        premade.push_back(g);
    }

    for (int i = 0; i < 3; ++i) {
        GameObject* g = pools->Spawn("Glow");
        EXPECT_EQ(g, premade[static_cast<size_t>(i)]);
        EXPECT_TRUE(g->ActiveSelf());
        EXPECT_EQ(g->GetTransform()->Parent(), nullptr);
    }
    GameObject* fourth = pools->Spawn("Glow");
    ASSERT_NE(fourth, nullptr);
    // The clone carries the bare template name, as DeSpawn finds the free list by name.
    EXPECT_EQ(fourth->Name(), "Glow");
    // A clone made past the stock keeps its template's active state.
    for (int i = 0; i < 3; ++i) pools->Spawn("Sleepy");
    EXPECT_FALSE(pools->Spawn("Sleepy")->ActiveSelf());
}

TEST_F(TemplatePoolsTest, ReturnsNowLaterOnceAndCullTheOldest) {
    EffectPools* pools = Make<EffectPools>(3);
    Frames(3);
    std::vector<GameObject*> lent;
    for (int i = 0; i < 8; ++i) lent.push_back(pools->Spawn("Spark"));  // 3 from the stock, 5 made
    EXPECT_EQ(pools->FreeCount("Spark"), 0);

    pools->DeSpawn(lent[0], 0);
    EXPECT_FALSE(lent[0]->ActiveSelf());
    EXPECT_EQ(lent[0]->GetTransform()->Parent(), pools->GetTransform());
    // Listing the clone twice would let two later spawns hand out the same object.
    pools->DeSpawn(lent[0], 0);
    EXPECT_EQ(pools->FreeCount("Spark"), 1);  // returned twice, listed once
    pools->DeSpawn(lent[1], 0.5f);
    // Four frames are 0.4 s, short of the delay of 0.5 s; the two after them reach 0.6 s.
    Frames(4);
    EXPECT_TRUE(lent[1]->ActiveSelf());
    Frames(2);
    EXPECT_FALSE(lent[1]->ActiveSelf());
    // With the first two already back, the free list now holds the clones in the order of lent,
    // which decides which of them the cull takes.
    for (size_t i = 2; i < lent.size(); ++i) pools->DeSpawn(lent[i], 0);
    ASSERT_EQ(pools->FreeCount("Spark"), 8);
    std::vector<engine::Ref<GameObject>> refs(lent.begin(), lent.end());

    // The next cull, more than 10 s after the start, destroys the five oldest entries.
    Frames(90);
    EXPECT_EQ(pools->FreeCount("Spark"), 8);
    Frames(10);
    EXPECT_EQ(pools->FreeCount("Spark"), 3);
    EXPECT_EQ(pools->FreeCount("Glow"), 3);
    for (size_t i = 0; i < refs.size(); ++i) EXPECT_EQ(bool(refs[i]), i >= 5) << i;
    // Entries 0 to 4 were culled, so the sixth clone is now the oldest and is lent next.
    EXPECT_EQ(pools->Spawn("Spark"), lent[5]);
}

TEST_F(TemplatePoolsTest, DestroyedEntriesAndForeignObjects) {
    EffectPools* pools = Make<EffectPools>(2);
    Frames(3);
    // Of the two stocked clones one is dead. The spawn must pass over it and lend the other, which
    // leaves none free.
    engine::DestroyImmediate(pools->GetTransform()->GetChild(0)->GetGameObject());  // a pooled Glow dies
    GameObject* g = pools->Spawn("Glow");
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(pools->FreeCount("Glow"), 0);
    engine::Ref<GameObject> stranger(GameObject::Create("Stranger"));
    pools->DeSpawn(stranger.Get(), 0);
    Frames(1);
    EXPECT_FALSE(stranger);  // a name without a free list is destroyed
    engine::LogCapture log;
    // Without a stocked clone the pool tries to load the template by name. That fails here, and
    // the result is null with a single error.
    EXPECT_EQ(pools->Spawn("NoSuchEffect"), nullptr);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1u);
}

TEST_F(TemplatePoolsTest, TheThreePoolsDiffer) {
    struct Case {
        const char* what;
        std::function<void()> run;
    };
    // Without stock, effects and objects load and clone on each spawn; explosions refuse.
    EffectPools* effects = Make<EffectPools>(0);
    ExplosionPools* explosions = Make<ExplosionPools>(0);
    ObjPools* objs = Make<ObjPools>(0);
    int called = 0;
    explosions->SetInitiCallBack([&] { ++called; });
    Frames(4);
    EXPECT_EQ(called, 1);
    GameObject* glow = effects->Spawn("Glow");
    ASSERT_NE(glow, nullptr);
    EXPECT_EQ(glow->Name(), "Glow");
    engine::LogCapture log;
    EXPECT_EQ(explosions->Spawn("Boom"), nullptr);
    EXPECT_TRUE(
        log.Contains(engine::LogLevel::Error,
                     "attempted to spawn a GameObject from recycle bin (Boom) but there is no recycle bin setup for it"));
    GameObject* crate = objs->Spawn("Crate");
    ASSERT_NE(crate, nullptr);
    EXPECT_TRUE(crate->ActiveSelf());
    EXPECT_EQ(crate->Name(), "Crate(Clone)");  // a loaded object keeps the engine's clone name
    engine::Ref<GameObject> glowRef(glow);
    effects->DeSpawn(glow, 0);  // no free list without stock: destroyed
    Frames(1);
    EXPECT_FALSE(glowRef);

    ObjPools* stocked = nullptr;
    {
        GameObject* go = GameObject::Create("[stocked]");
        go->SetActive(false);
        stocked = go->AddComponent<ObjPools>();
        stocked->OriginCount = 1;
        go->SetActive(true);
    }
    Frames(2);
    GameObject* pooled = stocked->Spawn("Crate");
    EXPECT_EQ(pooled->Name(), "Crate");
}

}  // namespace

namespace {

// The store's own effects, explosion and object stock up and lend.
TEST(TemplatePoolsOfTheStore, RealTemplatesStockAndLend) {
    // The folder comes from the environment when the variable is set; otherwise it is looked up
    // relative to the working directory.
    const char* root = std::getenv("GLUESORT_ASSETS");
    engine::AssetStore store(root ? root : "assets");
    engine::AssetStore::SetCurrent(&store);
    // Declared after the store, so it is destroyed first and the pools do not outlive the assets
    // they were cloned from.
    engine::Engine engine;
    // The argument is a null pointer that carries nothing but the pool type; the lambda deduces P
    // from it and does not dereference it.
    auto make = [](auto* tag) {
        using P = std::remove_pointer_t<decltype(tag)>;
        GameObject* go = GameObject::Create("[pool]");
        go->SetActive(false);
        P* p = go->AddComponent<P>();
        p->OriginCount = 2;
        go->SetActive(true);
        return p;
    };
    auto* effects = make(static_cast<EffectPools*>(nullptr));
    auto* explosions = make(static_cast<ExplosionPools*>(nullptr));
    auto* objs = make(static_cast<ObjPools*>(nullptr));
    // Templates are stocked over successive frames, so several are needed before the names checked
    // below have their two clones.
    for (int i = 0; i < 10; ++i) engine.Frame(0.02);
    for (const char* name : {"Spread", "BgBubbles", "Boom"}) EXPECT_EQ(effects->FreeCount(name), 2) << name;
    EXPECT_EQ(explosions->FreeCount("Pop"), 2);
    EXPECT_EQ(objs->FreeCount("Star"), 2);
    GameObject* pop = explosions->Spawn("Pop");
    ASSERT_NE(pop, nullptr);
    EXPECT_TRUE(pop->ActiveSelf());
    explosions->DeSpawn(pop, 0.5f);
    // 30 frames of 0.02 s are 0.6 s, past the delay of 0.5 s, so the lent clone is back and the
    // count returns to 2.
    for (int i = 0; i < 30; ++i) engine.Frame(0.02);
    EXPECT_EQ(explosions->FreeCount("Pop"), 2);
    // The store is local to this test, so the static pointer must be cleared before it goes out of
    // scope.
    engine::AssetStore::SetCurrent(nullptr);
}

}  // namespace
