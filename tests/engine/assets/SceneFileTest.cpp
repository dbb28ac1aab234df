#include "TestComponents.h"
#include "support/TempDir.h"

#include "engine/assets/AssetStore.h"
#include "engine/assets/AssetSystem.h"
#include "engine/assets/SceneFile.h"
#include "engine/assets/Template.h"
#include "engine/core/Clone.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Scene.h"

#include <gtest/gtest.h>

using namespace engine;
using namespace assettest;

namespace {

// Names layer 8 and adds one tag. The scenes below use the layer by name and the tests expect the
// number 8 back.
const char* kSettings = R"({"layers": {"8": "LeftBall"}, "tags": ["Bead"]})";

// References are paths of object names from a root, and the field's type decides what is taken
// there: "Other" gives the object for obj, its transform in trs and its Probe for comp. Rotations
// with three numbers are Euler angles in degrees and those with four are quaternions with w last,
// so [0, 0, 0.7071, 0.7071] is 90 degrees about z. Colours are hex text or three or four numbers,
// with alpha 1 when it is left out.
const char* kAllKindsScene = R"({
  // every field kind, with references forward and backward in the file
  "objects": [
    {"name": "Holder", "tag": "Bead", "layer": "LeftBall",
     "transform": {"position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2]},
     "components": [{"type": "AllKinds", "b": true, "i": -7, "f": 2.5, "s": "hello", "e": "Right",
                     "v2": [1, 2], "v3": [1, 2, 3], "v4": [1, 2, 3, 4], "q": [0, 0, 90], "c": "#FF8000",
                     "mat": "Mats/red", "obj": "Other", "tr": "Holder/Child", "comp": "Other",
                     "ints": [1, 2, 3], "objs": ["Other", "Holder/Child", null],
                     "row": {"Kind": "Right", "Count": 4, "Target": "Other"},
                     "rows": [{"Count": 1}, {"Kind": 1, "Count": 2, "Target": "Holder"}],
                     "floats": [0.5, -1], "strings": ["a", ""], "kinds": ["Right", "Left"],
                     "points": [[1, 2, 3]], "turns": [[0, 90, 0], [0, 0, 0.70710678, 0.70710678]],
                     "colours": ["#00FF00", [0.25, 0.5, 0.75], [1, 0, 0, 0.5]], "mats": ["Mats/red", null],
                     "trs": ["Holder/Child", "Other"], "comps": ["Other"],
                     "enabled": false}],
     "children": [{"name": "Child", "active": false}]},
    {"name": "Other", "components": [{"type": "Probe", "label": "x"}]}
  ]
})";

class SceneFileTest : public ::testing::Test {
protected:
    TempDir dir;
    void SetUp() override {
        // The journal is shared by all tests in the process, so entries from an earlier test would
        // otherwise show up in this one.
        Journal().clear();
        dir.Write("ProjectSettings.json", kSettings);
        dir.Write("Mats/red.mat.json", R"({"colors": {"_Color": [1, 0, 0, 1]}})");
        dir.Write("Phys/bouncy.physmat.json", R"({"bounciness": 0.9})");
    }
};

TEST_F(SceneFileTest, EveryFieldKindSurvivesARoundTripThroughAFile) {
    AssetStore store(dir.Root());
    LogCapture log;
    SceneFileLoader loader(&store, "AllKinds.scene.json");
    // The returned pointers own the objects, which belong to no scene yet, so they must outlive
    // the references into them that are checked below.
    auto roots = loader.LoadScene(kAllKindsScene);
    ASSERT_EQ(roots.size(), 2u);
    EXPECT_TRUE(loader.Errors().empty()) << loader.Errors().front();
    GameObject& holder = *roots[0];
    GameObject& other = *roots[1];
    EXPECT_EQ(holder.Tag(), "Bead");
    EXPECT_EQ(holder.Layer(), 8);
    EXPECT_EQ(holder.GetTransform()->LocalPosition(), glm::vec3(1, 2, 3));
    // Rotations pass through a quaternion and come back with small rounding errors, hence the
    // tolerance; positions are stored as given and compared exactly.
    EXPECT_TRUE(math::Approximately(holder.GetTransform()->LocalEulerAngles(), glm::vec3(0, 90, 0), 1e-3f));
    EXPECT_FALSE(holder.Children()[0]->ActiveSelf());
    auto* k = holder.GetComponent<AllKinds>();
    ASSERT_TRUE(k);
    EXPECT_TRUE(k->b);
    EXPECT_EQ(k->i, -7);
    EXPECT_EQ(k->f, 2.5f);
    EXPECT_EQ(k->s, "hello");
    EXPECT_EQ(k->e, Kind::Right);
    EXPECT_EQ(k->v2, glm::vec2(1, 2));
    EXPECT_EQ(k->v3, glm::vec3(1, 2, 3));
    EXPECT_EQ(k->v4, glm::vec4(1, 2, 3, 4));
    EXPECT_TRUE(math::Approximately(math::QuatToEuler(k->q), glm::vec3(0, 0, 90), 1e-3f));
    // Hex 80 is 128, so green is 128/255 and not exactly one half.
    EXPECT_EQ(k->c, Color(1.0f, 128.0f / 255.0f, 0.0f, 1.0f));
    // The pointers are compared, so this also shows that the loader took the material from the
    // store's cache and did not make its own.
    EXPECT_EQ(k->mat, store.Load<Material>("Mats/red"));
    EXPECT_EQ(k->obj.Get(), &other);
    EXPECT_EQ(k->tr.Get(), holder.Children()[0]->GetTransform());
    EXPECT_EQ(k->comp.Get(), other.GetComponent<Probe>());
    EXPECT_EQ(k->ints, (std::vector<int>{1, 2, 3}));
    ASSERT_EQ(k->objs.size(), 3u);
    // Forward, nested and null entries each keep their place in the list, so the indices match the
    // file.
    EXPECT_EQ(k->objs[1].Get(), holder.Children()[0].get());
    EXPECT_FALSE(k->objs[2]);
    EXPECT_EQ(k->row.kind, Kind::Right);
    EXPECT_EQ(k->row.Count, 4);
    EXPECT_EQ(k->row.Target.Get(), &other);
    ASSERT_EQ(k->rows.size(), 2u);
    EXPECT_EQ(k->rows[0].kind, Kind::Left) << "a record's missing fields keep their defaults";
    EXPECT_EQ(k->rows[1].Target.Get(), &holder);
    EXPECT_EQ(k->floats, (std::vector<float>{0.5f, -1.0f}));
    EXPECT_EQ(k->strings, (std::vector<std::string>{"a", ""}));
    EXPECT_EQ(k->kinds, (std::vector<Kind>{Kind::Right, Kind::Left}));
    EXPECT_EQ(k->points, (std::vector<glm::vec3>{{1, 2, 3}}));
    ASSERT_EQ(k->turns.size(), 2u);
    EXPECT_TRUE(math::Approximately(math::QuatToEuler(k->turns[0]), glm::vec3(0, 90, 0), 1e-3f)) << "Euler angles";
    EXPECT_TRUE(math::Approximately(math::QuatToEuler(k->turns[1]), glm::vec3(0, 0, 90), 1e-3f)) << "a quaternion";
    EXPECT_EQ(k->colours, (std::vector<Color>{{0, 1, 0, 1}, {0.25f, 0.5f, 0.75f, 1}, {1, 0, 0, 0.5f}}));
    EXPECT_EQ(k->mats, (std::vector<std::shared_ptr<Material>>{store.Load<Material>("Mats/red"), nullptr}));
    ASSERT_EQ(k->trs.size(), 2u);
    EXPECT_EQ(k->trs[1].Get(), other.GetTransform());
    ASSERT_EQ(k->comps.size(), 1u);
    EXPECT_EQ(k->comps[0].Get(), other.GetComponent<Probe>());
    EXPECT_FALSE(k->Enabled());
    EXPECT_EQ(other.GetComponent<Probe>()->awakes, 0) << "nothing runs before the objects are attached";

    // Written back and read again, every value is the same.
    std::vector<const GameObject*> rootPtrs{&holder, &other};
    // Both sides of the later comparison are written documents, so a value that changed during
    // writing or reading shows up as a difference in the JSON.
    nlohmann::json first = WriteSceneDocument(rootPtrs);
    SceneFileLoader again(&store, "AllKinds.scene.json");
    auto roots2 = again.LoadScene(first.dump());
    EXPECT_TRUE(again.Errors().empty());
    ASSERT_EQ(roots2.size(), 2u);
    EXPECT_EQ(WriteSceneDocument({roots2[0].get(), roots2[1].get()}), first);
    // The second set of objects must refer to its own Probe. A reference still leading into the
    // first set would go unnoticed when only the documents are compared.
    EXPECT_EQ(roots2[0]->GetComponent<AllKinds>()->comp.Get(), roots2[1]->GetComponent<Probe>());
    EXPECT_EQ(roots2[0]->GetComponent<AllKinds>()->colours, k->colours);
    EXPECT_EQ(roots2[0]->GetComponent<AllKinds>()->mats, k->mats);
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

// The template refers to its own parts by path, starting with its root's name: "Ball" yields the
// body component for one field and the object itself for another. The field outside is not set
// here; a test fills it in at run time.
const char* kBallTemplate = R"({
  "name": "Ball", "layer": "LeftBall",
  "components": [
    {"type": "BodyStandIn", "mass": 2},
    {"type": "ColliderStandIn", "radius": 0.25, "material": "Phys/bouncy"},
    {"type": "RendererStandIn", "material": "Mats/red", "tint": "#00FF00"},
    {"type": "BallStandIn", "kind": "Right", "body": "Ball", "visual": "Ball/Visual", "self": "Ball",
     "rows": [{"Target": "Ball/Visual", "Count": 1}]},
    {"type": "Probe"}
  ],
  "children": [{"name": "Visual", "transform": {"position": [0, 0.5, 0]}, "components": [{"type": "Probe"}]}]
})";

class TemplateTest : public SceneFileTest {
protected:
    // The base setup comes first because it clears the journal and writes the settings and assets
    // that this template names.
    void SetUp() override {
        SceneFileTest::SetUp();
        dir.Write("Prefab/Objs/Ball.template.json", kBallTemplate);
    }
    // Checks that a clone's references lead to its own parts, and that outside is whatever the
    // caller expects, which may be null. A failed ASSERT leaves only this helper, so the calling
    // test still goes on.
    static void ExpectOwnParts(GameObject* clone, GameObject* outside) {
        ASSERT_TRUE(clone);
        auto* ball = clone->GetComponent<BallStandIn>();
        ASSERT_TRUE(ball);
        GameObject* visual = clone->Children().at(0).get();
        EXPECT_EQ(ball->body.Get(), clone->GetComponent<BodyStandIn>());
        EXPECT_EQ(ball->visual.Get(), visual->GetTransform());
        EXPECT_EQ(ball->self.Get(), clone);
        EXPECT_EQ(ball->rows.at(0).Target.Get(), visual) << "references inside records are re-pointed too";
        EXPECT_EQ(ball->outside.Get(), outside) << "references that lead outside are kept";
        EXPECT_EQ(ball->kind, Kind::Right);
        EXPECT_EQ(clone->GetComponent<BodyStandIn>()->mass, 2.0f);
        EXPECT_EQ(clone->Layer(), 8);
        EXPECT_EQ(visual->GetTransform()->LocalPosition(), glm::vec3(0, 0.5f, 0));
        // One clone checked here is made from a live object whose own count is already 1, so this
        // also shows that the count is not carried over and increased to 2.
        EXPECT_EQ(clone->GetComponent<Probe>()->awakes, 1);
    }
};

TEST_F(TemplateTest, ClonesPointAtTheirOwnPartsAndKeepOutsideReferencesAndAssets) {
    AssetStore store(dir.Root());
    Engine engine;
    auto tmpl = store.Load<Template>("Prefab/Objs/Ball");
    ASSERT_TRUE(tmpl);
    EXPECT_TRUE(tmpl->Problems().empty());
    GameObject* root = tmpl->Root();
    EXPECT_EQ(root->GetScene(), nullptr);
    EXPECT_EQ(root->GetComponent<Probe>()->awakes, 0) << "a template never runs";
    GameObject* outside = GameObject::Create("Outside");
    // Set on the template itself, before it is cloned, so both clones must carry this reference on
    // unchanged.
    root->GetComponent<BallStandIn>()->outside = outside;

    GameObject* a = Instantiate(*tmpl);
    GameObject* b = Instantiate(*tmpl);
    ExpectOwnParts(a, outside);
    ExpectOwnParts(b, outside);
    // Two clones of one template must not share parts, or changing one ball would change the
    // other.
    EXPECT_NE(a->GetComponent<BallStandIn>()->body.Get(), b->GetComponent<BallStandIn>()->body.Get());
    // Only the root's name gets the suffix; children keep theirs, so paths below the root still
    // work.
    EXPECT_EQ(a->Name(), "Ball(Clone)");
    EXPECT_EQ(a->Children()[0]->Name(), "Visual");
    EXPECT_EQ(a->GetScene(), engine.Scenes().GetActiveScene());
    // Assets are shared and not copied, so the clone holds the same pointer that the store
    // returns.
    EXPECT_EQ(a->GetComponent<RendererStandIn>()->material, store.Load<Material>("Mats/red"));
    EXPECT_EQ(a->GetComponent<ColliderStandIn>()->material, store.Load<PhysicMaterial>("Phys/bouncy"));
    EXPECT_EQ(a->GetComponent<RendererStandIn>()->tint, Color(0, 1, 0, 1));
    EXPECT_EQ(root->GetComponent<Probe>()->awakes, 0);
    EXPECT_EQ(root->GetComponent<BallStandIn>()->self.Get(), root) << "the template keeps its own references";
}

TEST_F(TemplateTest, CloneUnderAParentAtAPlaceAndCloneOfALiveObject) {
    AssetStore store(dir.Root());
    Engine engine;
    auto tmpl = store.Load<Template>("Prefab/Objs/Ball");
    // This scene is created but not made active, so a clone landing here can only have followed
    // its parent.
    Scene& other = engine.Scenes().CreateScene("Other");
    auto parentOwned = GameObject::CreateDetached("Roster");
    parentOwned->GetTransform()->SetLocalPosition({10, 0, 0});
    // Attach takes over ownership and returns a plain pointer for further use.
    GameObject* parent = GameObject::Attach(std::move(parentOwned), other);

    GameObject* placed = Instantiate(*tmpl, glm::vec3(1, 2, 3), math::EulerToQuat({0, 90, 0}), parent->GetTransform());
    ASSERT_TRUE(placed);
    EXPECT_EQ(placed->GetScene(), &other) << "a clone under a parent goes to the parent's scene";
    EXPECT_EQ(placed->ParentObject(), parent);
    EXPECT_TRUE(math::Approximately(placed->GetTransform()->Position(), glm::vec3(1, 2, 3), 1e-4f));
    // The position passed in is a world position. The parent stands at x = 10, so x = 1 in the
    // world is -9 relative to it.
    EXPECT_TRUE(math::Approximately(placed->GetTransform()->LocalPosition(), glm::vec3(-9, 2, 3), 1e-4f));

    // Clones a live clone and gives no parent: the result goes to the active scene and not to the
    // original's, and it gets a second suffix. No outside object was set in this test, so null is
    // expected.
    GameObject* again = Instantiate(*placed);
    ExpectOwnParts(again, nullptr);
    EXPECT_EQ(again->Name(), "Ball(Clone)(Clone)");
    EXPECT_EQ(again->GetScene(), engine.Scenes().GetActiveScene());
    EXPECT_TRUE(math::Approximately(again->GetTransform()->Position(), glm::vec3(1, 2, 3), 1e-4f))
        << "a clone without a parent keeps the original's place in the world";
}

TEST_F(TemplateTest, AsyncTemplateLoadThenCloneAndRename) {
    AssetStore store(dir.Root());
    Engine engine;
    engine.AddSystem<AssetSystem>(engine, store);
    auto request = store.LoadAsync("Prefab/Objs/Ball");
    // The request was only queued, and one frame with the asset system in the engine completes it.
    engine.Frame(0.02);
    ASSERT_TRUE(request->Found());
    auto tmpl = request->Get<Template>();
    ASSERT_TRUE(tmpl);
    GameObject* clone = Instantiate(*tmpl);
    clone->SetName("UIStartPanel");
    EXPECT_EQ(GameObject::Find("UIStartPanel"), clone);
    auto all = store.LoadAll<Template>("Prefab/Objs");
    ASSERT_EQ(all.size(), 1u);
    // Loading the whole folder returns the template already loaded, not a second one.
    EXPECT_EQ(all[0], tmpl);
    // The current store is global state, so it is cleared while the local store still exists and
    // cannot be left pointing at a destroyed one.
    AssetStore::SetCurrent(nullptr);
}

// Scene files loaded additively through the engine's scene manager.
class SceneLoadTest : public SceneFileTest {
protected:
    // The engine's asset system is given a reference to this store, so the store is created first
    // and must outlive the engine.
    std::unique_ptr<AssetStore> store;
    std::unique_ptr<Engine> engine;
    // Each entry is the frame number, the event and the scene name, such as "1:loaded Level_1
    // additive", so tests can check when something happened as well as what.
    std::vector<std::string> events;
    Connection loaded, unloaded;
    void SetUp() override {
        SceneFileTest::SetUp();
        dir.Write("Scenes/Level_1.scene.json", R"({"objects": [
            {"name": "Board", "components": [{"type": "Probe"}],
             "children": [{"name": "Region", "components": [{"type": "Probe"}]}]},
            {"name": "Roster", "components": [{"type": "Probe"}]},
            {"name": "Hidden", "active": false, "components": [{"type": "Probe"}]}]})");
        dir.Write("Scenes/Level_2.scene.json", R"({"objects": [{"name": "Board2", "components": [{"type": "Probe"}]}]})");
        store = std::make_unique<AssetStore>(dir.Root());
        engine = std::make_unique<Engine>();
        engine->AddSystem<AssetSystem>(*engine, *store);
        // The handlers capture this fixture and write to its list, so the connections are kept and
        // cut again in TearDown.
        loaded = engine->Scenes().SceneLoaded.Connect([this](Scene& s, LoadSceneMode m) {
            events.push_back(std::to_string(Time::FrameCount()) + ":loaded " + s.Name() +
                             (m == LoadSceneMode::Additive ? " additive" : " single"));
        });
        unloaded = engine->Scenes().SceneUnloaded.Connect(
            [this](Scene& s) { events.push_back(std::to_string(Time::FrameCount()) + ":unloaded " + s.Name()); });
    }
    void TearDown() override {
        // The order matters: handlers go first so that shutting down adds no events, then the
        // engine goes while its store still exists, and the store itself is released last with the
        // fixture's members.
        loaded.Disconnect();
        unloaded.Disconnect();
        engine.reset();
        AssetStore::SetCurrent(nullptr);
    }
};

TEST_F(SceneLoadTest, AdditiveLoadCompletesAtTheNextFrameWithAwakeInFileOrder) {
    auto op = engine->Scenes().LoadSceneAsync("Level_1", LoadSceneMode::Additive);
    // The call alone creates nothing; the objects appear during the frame below.
    EXPECT_EQ(GameObject::Find("Board"), nullptr);
    engine->Frame(0.02);
    EXPECT_TRUE(op->IsDone());
    ASSERT_NE(GameObject::Find("Board"), nullptr);
    EXPECT_NE(GameObject::Find("Board/Region"), nullptr);
    EXPECT_EQ(events, (std::vector<std::string>{"1:loaded Level_1 additive"}));
    // Roots wake in file order and a parent wakes before its child. Hidden is inactive and so has
    // no entry, yet it still counts among the three roots below.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"Board.Awake", "Region.Awake", "Roster.Awake"}))
        << "inactive objects wait for activation";
    Scene* level = engine->Scenes().GetSceneByName("Level_1");
    ASSERT_TRUE(level);
    EXPECT_EQ(level->RootCount(), 3);
    EXPECT_EQ(engine->Scenes().SceneCount(), 2);
}

TEST_F(SceneLoadTest, UnloadDestroysInALaterFrameAndPersistentObjectsSurvive) {
    // No mode is given, and the scene count below shows that the scenes are then added to those
    // already open.
    engine->Scenes().LoadSceneAsync("Level_1");
    engine->Scenes().LoadSceneAsync("Level_2");
    engine->Frame(0.02);
    ASSERT_EQ(engine->Scenes().SceneCount(), 3) << "two scenes loaded at once beside the start scene";
    // Ref is a handle that turns null when its object is destroyed, so it can be tested after the
    // unload where a plain pointer could not.
    Ref<GameObject> board = GameObject::Find("Board");
    Ref<GameObject> roster = GameObject::Find("Roster");
    ASSERT_TRUE(board && roster);
    // Must come before the unload request, as Roster is otherwise one of the scene's own objects
    // and would go with it.
    DontDestroyOnLoad(roster.Get());
    auto op = engine->Scenes().UnloadSceneAsync(engine->Scenes().GetSceneByName("Level_1"));
    EXPECT_FALSE(op->IsDone());
    // Right after the request the objects are still alive, so code in the same frame may go on
    // using them.
    EXPECT_TRUE(board);
    engine->Frame(0.02);
    EXPECT_TRUE(op->IsDone());
    EXPECT_FALSE(board) << "handles to unloaded objects are null";
    EXPECT_TRUE(roster) << "an object marked to survive scene loads outlives the unload";
    EXPECT_NE(GameObject::Find("Board2"), nullptr);
    EXPECT_EQ(events.back(), "2:unloaded Level_1");
}

TEST_F(SceneLoadTest, LoadingALoadedSceneGivesASecondCopyAndUnknownNamesLoadNothing) {
    engine->Scenes().LoadSceneAsync("Level_2");
    engine->Frame(0.02);
    // The same name again while the first copy is open. The unknown name follows in the same
    // frame, which shows that its failure does not stop the valid load beside it.
    engine->Scenes().LoadSceneAsync("Level_2");
    LogCapture log;
    engine->Scenes().LoadSceneAsync("Level_9");
    engine->Frame(0.02);
    // The start scene and two copies of Level_2 make three; the unknown name adds none. Each copy
    // brings one untagged object, hence the two found below.
    EXPECT_EQ(engine->Scenes().SceneCount(), 3);
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("Untagged").size(), 2u);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Level_9"));
}

}  // namespace
