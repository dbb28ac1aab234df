#include "game/resources/Pools.h"

#include "engine/assets/Template.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/render/ParticleSystem.h"

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

namespace {

using Assets::Tool::Pool;
using Assets::Tool::Pools;
using engine::GameObject;
using engine::LogLevel;

// The root is created detached, so it is not an object of the scene, and the template takes
// ownership of it. With particles the effect lasts 0.5 + 1.0 = 1.5 s, and looping is off because a
// looping effect would not end by itself.
std::shared_ptr<engine::Template> MakeTemplate(const std::string& name, bool particles = false) {
    auto root = GameObject::CreateDetached(name);
    if (particles) {
        auto* ps = root->AddComponent<engine::ParticleSystem>();
        ps->Main().Duration = 0.5f;
        ps->Main().StartLifetime = 1.0f;
        ps->Main().Looping = false;
    }
    return std::make_shared<engine::Template>(std::move(root));
}

// The identity rotation: this glm constructor takes w first, then x, y and z.
const glm::quat kNoTurn(1, 0, 0, 0);

class PoolsTest : public ::testing::Test {
protected:
    // A registry with one bin per setting, as a scene lists them.
    Pools* Registry(std::vector<Pool> bins, float cullInterval = 10.0f) {
        GameObject* go = GameObject::Create("Pools");
        go->SetActive(false);  // the settings are in place before the registry wakes
        auto* pools = go->AddComponent<Pools>();
        pools->recycleBinCollection = std::move(bins);
        pools->cullExcessObjectsInterval = cullInterval;
        // Waking premakes the clones and runs a first trimming pass, so settings changed after
        // this point would come too late for both.
        go->SetActive(true);
        return pools;
    }
    // Fields other than the template keep their defaults, among them five premade clones.
    Pool Bin(std::shared_ptr<engine::Template> t) {
        Pool p;
        p.Template = std::move(t);
        return p;
    }
    // At the default step, ten frames make one second.
    void Frames(int n, double dt = 0.1) {
        for (int i = 0; i < n; ++i) engine.Frame(dt);
    }
    engine::Engine engine;
    std::shared_ptr<engine::Template> text = MakeTemplate("FloatText");
};

}  // namespace

namespace {

TEST_F(PoolsTest, DefaultsPremakeFiveAndStackLastInFirstOut) {
    Pools* pools = Registry({Bin(text)});
    Pool* bin = Pools::RecycleBinForObjectName("FloatText");
    ASSERT_NE(bin, nullptr);
    EXPECT_EQ(Pools::RecycleBinForObject(*text), bin);
    EXPECT_EQ(bin->FreeCount(), 5);
    EXPECT_EQ(pools->GetTransform()->ChildCount(), 5);
    for (int i = 0; i < 5; ++i) EXPECT_FALSE(pools->GetTransform()->GetChild(i)->GetGameObject()->ActiveSelf());

    std::vector<GameObject*> lent;
    // Five come from the premade stock and the sixth is cloned on demand, so a bin without a hard
    // limit grows instead of refusing.
    for (int i = 0; i < 6; ++i) lent.push_back(Pools::Spawn("FloatText", {1, 2, 3}, kNoTurn));
    for (GameObject* g : lent) {
        ASSERT_NE(g, nullptr);
        EXPECT_TRUE(g->ActiveSelf());
        EXPECT_EQ(g->GetTransform()->Parent(), nullptr);
        EXPECT_EQ(g->GetTransform()->Position(), glm::vec3(1, 2, 3));
        EXPECT_EQ(g->Name(), "FloatText");
    }
    EXPECT_EQ(bin->SpawnedCount(), 6);  // the sixth was made when the stack ran dry
    EXPECT_EQ(bin->FreeCount(), 0);

    engine::Ref<GameObject> handle(lent[4]);
    // The order of the two returns matters: the clone returned second lies on top of the stack and
    // is lent first below.
    Pools::Despawn(lent[2]);
    Pools::Despawn(lent[4]);
    Frames(1);
    ASSERT_TRUE(handle);  // a returned clone lives on, its handle still good
    EXPECT_FALSE(lent[4]->ActiveSelf());
    EXPECT_EQ(lent[4]->GetTransform()->Parent(), pools->GetTransform());
    EXPECT_EQ(Pools::Spawn("FloatText", {}, kNoTurn), lent[4]);  // returned last, lent first
    EXPECT_EQ(Pools::Spawn("FloatText", {}, kNoTurn), lent[2]);
}

// The premade stock already reaches the limit of 5, so a sixth spawn may not clone and gives null.
// A return makes room, and so does the destruction of a lent clone, which the bin has to notice
// without being told through Despawn.
TEST_F(PoolsTest, AHardLimitRefusesUntilAReturn) {
    Pool limited = Bin(text);
    limited.ImposeHardLimit = true;
    limited.HardLimit = 5;
    Registry({limited});
    std::vector<GameObject*> lent;
    for (int i = 0; i < 5; ++i) lent.push_back(Pools::Spawn("FloatText", {}, kNoTurn));
    EXPECT_EQ(Pools::Spawn("FloatText", {}, kNoTurn), nullptr);
    Pools::Despawn(lent[0]);
    EXPECT_EQ(Pools::Spawn("FloatText", {}, kNoTurn), lent[0]);
    // A lent clone destroyed by its scene frees its place under the limit.
    engine::DestroyImmediate(lent[1]);
    GameObject* replacement = Pools::Spawn("FloatText", {}, kNoTurn);
    ASSERT_NE(replacement, nullptr);
    EXPECT_EQ(Pools::Spawn("FloatText", {}, kNoTurn), nullptr);
}

// Each pass removes half of what exceeds 5, rounded up. Of 20 clones 15 are excess, so 8 go and 12
// stay; then 7 excess lose 4, 3 lose 2, and the last 1 goes, giving 12, 8, 6, 5.
TEST_F(PoolsTest, TrimmingHalvesTheExcessAtMostOncePerInterval) {
    Pool trimmed = Bin(text);
    trimmed.InstancesToPreallocate = 20;
    trimmed.CullExcessClones = true;
    trimmed.CullInterval = 10.0f;
    Registry({trimmed}, 1.0f);  // the registry looks every second, the bin acts every 10 s
    Pool* bin = Pools::RecycleBinForObjectName("FloatText");
    EXPECT_EQ(bin->FreeCount(), 12);  // the first pass runs when the registry wakes
    std::vector<int> seen{bin->FreeCount()};
    for (int s = 0; s < 40; ++s) {
        // One second a round, so the registry gets its look each time while the bin acts about
        // every tenth round. Recording changes alone keeps the idle rounds out of the list.
        Frames(10);
        if (bin->FreeCount() != seen.back()) seen.push_back(bin->FreeCount());
    }
    EXPECT_EQ(seen, (std::vector<int>{12, 8, 6, 5}));
}

TEST_F(PoolsTest, ReturnsThatTheBinDidNotLendAreNotStacked) {
    Registry({Bin(text)});
    Pool* bin = Pools::RecycleBinForObjectName("FloatText");
    GameObject* a = Pools::Spawn("FloatText", {}, kNoTurn);
    Pools::Despawn(a);
    engine::LogCapture log;
    Pools::Despawn(a);  // a second return
    // Five and not six: a clone stacked twice would later be lent to two owners at once, which the
    // two spawns below rule out.
    EXPECT_EQ(bin->FreeCount(), 5);
    EXPECT_EQ(Pools::Spawn("FloatText", {}, kNoTurn), a);
    EXPECT_NE(Pools::Spawn("FloatText", {}, kNoTurn), a);

    GameObject* impostor = GameObject::Create("FloatText");  // the name of a bin, not one of its clones
    engine::Ref<GameObject> impostorRef(impostor);
    // The name leads to the bin, but the bin has no record of lending this object. It warns and
    // destroys it, which becomes visible after the frame. Together with the second return above
    // that makes the two warnings.
    Pools::Despawn(impostor);
    Frames(1);
    EXPECT_FALSE(impostorRef);
    EXPECT_EQ(log.Count(LogLevel::Warning), 2u);

    engine::Ref<GameObject> stranger(GameObject::Create("Stranger"));
    Pools::Despawn(stranger.Get());  // no bin of that name: destroyed
    Frames(1);
    EXPECT_FALSE(stranger);
}

// The spawn and return bring the stack back to 5 with the dead clone on top. The next spawn
// discards that one and lends the one below it, which leaves 5 - 2 = 3.
TEST_F(PoolsTest, ADestroyedFreeCloneIsNeverLent) {
    Registry({Bin(text)});
    Pool* bin = Pools::RecycleBinForObjectName("FloatText");
    GameObject* a = Pools::Spawn("FloatText", {}, kNoTurn);
    Pools::Despawn(a);
    engine::DestroyImmediate(a);  // destroyed while it waited
    GameObject* b = Pools::Spawn("FloatText", {}, kNoTurn);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(bin->FreeCount(), 3);
}

// After 19 frames 1.9 s have passed, just short of the delay; two more bring it to 2.1 s. Of the
// five clones two were lent and one comes back, hence 4; the one destroyed while waiting is
// skipped.
TEST_F(PoolsTest, DelayedReturnsWaitAndSkipDestroyedObjects) {
    Registry({Bin(text)});
    GameObject* a = Pools::Spawn("FloatText", {}, kNoTurn);
    GameObject* b = Pools::Spawn("FloatText", {}, kNoTurn);
    Pools::DespawnAfterDelay(a, 2.0f);
    Pools::DespawnAfterDelay(b, 2.0f);
    Frames(19);
    EXPECT_TRUE(a->ActiveSelf());
    engine::DestroyImmediate(b);
    Frames(2);
    EXPECT_FALSE(a->ActiveSelf());
    EXPECT_EQ(Pools::RecycleBinForObjectName("FloatText")->FreeCount(), 4);
}

TEST_F(PoolsTest, ParticleEffectsReturnThemselvesWhenTheyEnd) {
    auto spark = MakeTemplate("Effect_Spark", true);
    Pool auto_ = Bin(spark);
    auto_.AutomaticallyRecycleParticleSystems = true;
    Pool plain = Bin(text);
    plain.AutomaticallyRecycleParticleSystems = true;
    Registry({auto_, plain});
    GameObject* fx = Pools::Spawn("Effect_Spark", {}, kNoTurn);
    Frames(14);  // duration 0.5 + lifetime 1.0
    EXPECT_TRUE(fx->ActiveSelf());
    Frames(2);
    EXPECT_FALSE(fx->ActiveSelf());

    engine::LogCapture log;
    GameObject* t = Pools::Spawn("FloatText", {}, kNoTurn);
    EXPECT_NE(t, nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error,
                             "automaticallyRecycleParticleSystems is true but there is no ParticleSystem on this GameObject!"));
}

TEST_F(PoolsTest, BinsAtRunTimeEventsAndFailures) {
    Registry({});
    std::vector<std::string> events;
    Pool coin = Bin(MakeTemplate("Effect_Coin"));
    coin.InstancesToPreallocate = 1;
    coin.OnSpawnedEvent.push_back(
        [&](GameObject* g) { events.push_back(std::string("spawn active=") + (g->ActiveSelf() ? "1" : "0")); });
    coin.OnDespawnedEvent.push_back([&](GameObject*) { events.push_back("despawn"); });
    Pools::ManageRecycleBin(coin);
    engine::LogCapture log;
    Pools::ManageRecycleBin(coin);
    EXPECT_TRUE(log.Contains(
        LogLevel::Error,
        "Cannot manage the recycle bin because there is already a GameObject with the name (Effect_Coin) being managed"));
    GameObject* c = Pools::Spawn("Effect_Coin", {}, kNoTurn);
    Pools::Despawn(c);
    EXPECT_EQ(events, (std::vector<std::string>{"spawn active=0", "despawn"}));

    EXPECT_EQ(Pools::Spawn("Nope", {}, kNoTurn), nullptr);
    EXPECT_TRUE(log.Contains(
        LogLevel::Error, "attempted to spawn a GameObject from recycle bin (Nope) but there is no recycle bin setup for it"));
    auto loose = MakeTemplate("Loose");
    GameObject* plain = Pools::Spawn(*loose, {4, 0, 0}, kNoTurn);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->GetTransform()->Position(), glm::vec3(4, 0, 0));
    EXPECT_TRUE(
        log.Contains(LogLevel::Warning,
                     "attempted to spawn go (Loose) but there is no recycle bin setup for it. Falling back to Instantiate"));

    // Removing without destroying forgets the free clones and leaves them in the scene.
    Pool* bin = Pools::RecycleBinForObjectName("Effect_Coin");
    engine::Ref<GameObject> waiting(c);
    Pools::RemoveRecycleBin(bin, false);
    EXPECT_EQ(Pools::RecycleBinForObjectName("Effect_Coin"), nullptr);
    Frames(1);
    EXPECT_TRUE(waiting);
    Pools::Despawn(c);  // its name is no longer managed: destroyed
    Frames(1);
    EXPECT_FALSE(waiting);
}

}  // namespace

namespace {

TEST_F(PoolsTest, LeavingANamedSceneDropsTheBinsThatDoNotPersist) {
    Pool kept = Bin(MakeTemplate("Kept"));
    kept.PersistBetweenScenes = true;
    Pools* pools = Registry({Bin(text), kept, Bin(MakeTemplate("Other"))});
    engine::Scene& unnamed = engine.Scenes().CreateScene("");
    // The handler is called directly and no scene really changes. The second argument is the same
    // in both calls, so the name of the first scene decides: an empty name is ignored, Level_1
    // triggers the cleanup.
    pools->ActiveSceneChanged(&unnamed, engine.Scenes().GetActiveScene());
    EXPECT_NE(Pools::RecycleBinForObjectName("FloatText"), nullptr);  // an unnamed scene changes nothing

    engine::Scene& level = engine.Scenes().CreateScene("Level_1");
    pools->ActiveSceneChanged(&level, engine.Scenes().GetActiveScene());
    EXPECT_EQ(Pools::RecycleBinForObjectName("FloatText"), nullptr);
    EXPECT_EQ(Pools::RecycleBinForObjectName("Other"), nullptr);
    ASSERT_NE(Pools::RecycleBinForObjectName("Kept"), nullptr);
    // The public list shrinks along with the name lookup, so a dropped bin is gone from both.
    EXPECT_EQ(pools->recycleBinCollection.size(), 1u);
    Frames(1);
    // Three bins of five had put fifteen clones under the registry; the five of the persistent bin
    // remain. The frame before is needed because the destruction takes effect at its end.
    EXPECT_EQ(pools->GetTransform()->ChildCount(), 5);  // the dropped bins' free clones were destroyed
}

}  // namespace
