// Finding, making, de-duplicating and re-finding scene managers, and the quitting guard.
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "game/flow/Singleton.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace flowsingle {

class RosterMgr : public Singleton<RosterMgr> {};
class SoundMgr : public Singleton<SoundMgr> {};
class BoardMgr : public Singleton<BoardMgr> {};
class KeptMgr : public Singleton<KeptMgr> {};
class Marker : public engine::Behaviour {};

/// Asks for a manager while it is being destroyed, as late callers during shutdown do.
class LateCaller : public engine::Behaviour {
public:
    SoundMgr** result = nullptr;

protected:
    void OnDestroy() override {
        if (result) *result = SoundMgr::Instance();
    }
};

/// The same, with the lookup that never makes one.
class LateFinder : public engine::Behaviour {
public:
    SoundMgr** result = nullptr;

protected:
    void OnDestroy() override {
        if (result) *result = SoundMgr::Find();
    }
};

// Looks at root objects only, across the scenes the engine lists; a child with the same name would
// not be counted.
int CountNamed(engine::Engine& e, const std::string& name) {
    int n = 0;
    for (engine::Scene* s : e.Scenes().AllScenes())
        for (engine::GameObject* root : s->GetRootGameObjects()) n += root->Name() == name;
    return n;
}

// The instance attached first is the one kept, so the creation order below decides which pointer
// the test expects.
TEST(SingletonTest, TwoInstancesInASceneKeepTheFirstAndDestroyTheOtherWholeObject) {
    engine::Engine engine;
    auto* first = engine::GameObject::Create("First")->AddComponent<RosterMgr>();
    auto* secondObject = engine::GameObject::Create("Second");
    secondObject->AddComponent<RosterMgr>();
    secondObject->AddComponent<Marker>();
    engine::GameObject::Create("Child", secondObject->GetTransform());

    EXPECT_EQ(RosterMgr::Instance(), first);
    // The duplicate's object is looked for only after a frame has run, so nothing here relies on
    // it vanishing inside Instance().
    engine.Frame(0.02);
    EXPECT_EQ(engine::GameObject::Find("Second"), nullptr);
    EXPECT_EQ(engine::FindObjectsOfType<Marker>().size(), 0u) << "the duplicate's other components go too";
    EXPECT_NE(engine::GameObject::Find("First"), nullptr);
    EXPECT_EQ(RosterMgr::Instance(), first);
}

TEST(SingletonTest, WithNoneLoadedOneIsMadeOnceOnANamedObjectInTheActiveScene) {
    engine::Engine engine;
    // The new engine holds no SoundMgr, so this call has to make one.
    SoundMgr* made = SoundMgr::Instance();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetGameObject()->Name(), "[singleton]SoundMgr");
    EXPECT_EQ(made->GetGameObject()->GetScene(), engine.Scenes().GetActiveScene());
    engine.Frame(0.02);
    EXPECT_EQ(SoundMgr::Instance(), made);
    EXPECT_EQ(SoundMgr::Instance(), made);
    // Equal pointers alone would not show a stray extra object, so the named objects are counted
    // too.
    EXPECT_EQ(CountNamed(engine, "[singleton]SoundMgr"), 1);
}

// Find is the lookup for "if there is one": it finds and de-duplicates as Instance does, but an
// empty scene (or one whose only manager is inactive) stays empty, and a later Instance still makes one.
TEST(SingletonTest, FindNeverMakesOneButFindsAndDeduplicatesAsInstanceDoes) {
    engine::Engine engine;
    EXPECT_EQ(SoundMgr::Find(), nullptr);
    auto* hidden = engine::GameObject::Create("Hidden");
    hidden->AddComponent<SoundMgr>();
    hidden->SetActive(false);
    EXPECT_EQ(SoundMgr::Find(), nullptr);
    EXPECT_EQ(CountNamed(engine, "[singleton]SoundMgr"), 0);
    SoundMgr* made = SoundMgr::Instance();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(SoundMgr::Find(), made);

    auto* first = engine::GameObject::Create("First")->AddComponent<RosterMgr>();
    engine::GameObject::Create("Second")->AddComponent<RosterMgr>();
    EXPECT_EQ(RosterMgr::Find(), first);
    engine.Frame(0.02);
    EXPECT_EQ(engine::GameObject::Find("Second"), nullptr);
    EXPECT_EQ(RosterMgr::Instance(), first);

    engine::Destroy(first->GetGameObject());
    engine.Frame(0.02);
    EXPECT_EQ(RosterMgr::Find(), nullptr) << "a destroyed manager is not found again, nor replaced";
}

TEST(SingletonTest, FindDuringShutdownIsNull) {
    SoundMgr* late = reinterpret_cast<SoundMgr*>(1);
    {
        engine::Engine engine;
        ASSERT_NE(SoundMgr::Instance(), nullptr);
        engine::GameObject::Create("Late")->AddComponent<LateFinder>()->result = &late;
    }
    EXPECT_EQ(late, nullptr);
    EXPECT_EQ(SoundMgr::Find(), nullptr) << "with no engine there is nothing to find";
}

TEST(SingletonTest, InactiveComponentsAreNotFound) {
    engine::Engine engine;
    auto* hidden = engine::GameObject::Create("Hidden");
    auto* asleep = hidden->AddComponent<SoundMgr>();
    hidden->SetActive(false);
    // The search passes over the component on the deactivated object and makes a second manager,
    // although the first still exists.
    SoundMgr* found = SoundMgr::Instance();
    EXPECT_NE(found, asleep);
    EXPECT_EQ(found->GetGameObject()->Name(), "[singleton]SoundMgr");
}

TEST(SingletonTest, AReplacedLevelSceneGivesItsOwnManager) {
    engine::Engine engine;
    // The root is made outside any scene, given its component, and then moved into the scene being
    // loaded, so the manager belongs to that level whichever scene is active. Returning true
    // reports that the name was loaded.
    engine.Scenes().SetSceneSource([](const std::string& name, engine::Scene& scene) {
        auto root = engine::GameObject::CreateDetached("Board of " + name);
        root->AddComponent<BoardMgr>();
        engine::GameObject::Attach(std::move(root), scene);
        return true;
    });
    engine.Scenes().LoadSceneAsync("Level_1");
    engine.Frame(0.02);
    BoardMgr* level1 = BoardMgr::Instance();
    ASSERT_NE(level1, nullptr);
    EXPECT_EQ(level1->GetGameObject()->GetScene()->Name(), "Level_1");

    // From here on level1 must not be dereferenced, since its scene is going away. The lookup
    // after the frames has to give the manager of Level_2 and not a remembered pointer.
    engine.Scenes().UnloadSceneAsync(engine.Scenes().GetSceneByName("Level_1"));
    engine.Scenes().LoadSceneAsync("Level_2");
    engine.Frame(0.02);
    engine.Frame(0.02);
    BoardMgr* level2 = BoardMgr::Instance();
    ASSERT_NE(level2, nullptr);
    EXPECT_EQ(level2->GetGameObject()->GetScene()->Name(), "Level_2");
    EXPECT_EQ(engine::FindObjectsOfType<BoardMgr>().size(), 1u);
}

TEST(SingletonTest, AMadeInstanceDiesWithItsSceneUnlessItPersists) {
    engine::Engine engine;
    engine::Scene& level = engine.Scenes().CreateScene("Level");
    // A manager is made in the active scene, so this puts the plain one into the level that is
    // unloaded below.
    engine.Scenes().SetActiveScene(&level);

    // The managers are held by Ref because a Ref reads as null once its object is destroyed, where
    // a raw pointer would dangle.
    engine::Ref<SoundMgr> plain = SoundMgr::Instance();
    // The flag is static and is read when the manager is made, so it is raised just around that
    // call and then put back for whatever runs later in the same process.
    KeptMgr::PersistBetweenScenes = true;
    engine::Ref<KeptMgr> kept = KeptMgr::Instance();
    KeptMgr::PersistBetweenScenes = false;
    EXPECT_EQ(kept->GetGameObject()->GetScene(), &engine.Scenes().PersistentScene());

    engine.Scenes().UnloadSceneAsync(&level);
    engine.Frame(0.02);
    engine.Frame(0.02);
    EXPECT_EQ(plain, nullptr);
    EXPECT_NE(kept, nullptr);
    EXPECT_EQ(KeptMgr::Instance(), kept.Get());
    // With the old manager gone along with its scene, asking again makes a new one.
    SoundMgr* again = SoundMgr::Instance();
    EXPECT_NE(again, nullptr);
}

TEST(SingletonTest, LateCallersDuringShutdownGetNullAndNothingIsMade) {
    // A non-null marker that is never dereferenced: finding null later proves that LateCaller
    // really ran and wrote its answer.
    SoundMgr* late = reinterpret_cast<SoundMgr*>(1);
    size_t objectsBefore = 0;
    {
        engine::Engine engine;
        ASSERT_NE(SoundMgr::Instance(), nullptr);
        // Found first, so its destruction during shutdown comes after the manager's.
        auto* caller = engine::GameObject::Create("Late")->AddComponent<LateCaller>();
        caller->result = &late;
        // Counted while the manager and the caller are both alive. If the late call had made a
        // replacement that outlived the engine, it would show up in the comparison after the
        // block.
        objectsBefore = engine::Object::LiveCount();
    }
    EXPECT_EQ(late, nullptr);
    EXPECT_TRUE(SoundMgr::ApplicationIsQuitting());
    EXPECT_LT(engine::Object::LiveCount(), objectsBefore);

    // The next run of the game finds and makes managers again.
    engine::Engine next;
    EXPECT_NE(SoundMgr::Instance(), nullptr);
    EXPECT_FALSE(SoundMgr::ApplicationIsQuitting());
}

}  // namespace flowsingle
