#include "support/Recorder.h"

#include "engine/core/Engine.h"

#include <gtest/gtest.h>

#include <functional>

using namespace engine;
using testsupport::Journal;
using testsupport::Recorder;

namespace {

// Adds a recorder to another object from inside its first Update.
class Spawner : public Behaviour {
protected:
    void Update() override {
        // Without this guard a new B would appear in every frame. B is added during frame 1, so
        // its Awake and OnEnable come at once with stamp 1, while Start and the updates wait for
        // frame 2.
        if (done) return;
        done = true;
        GameObject::Create("B")->AddComponent<Recorder>();
    }
    bool done = false;
};

// One table row: run drives a fresh engine, and expected holds the journal entries from the first
// one on.
struct Scenario {
    const char* name;
    std::function<void(Engine&)> run;
    std::vector<std::string> expected;
};

// Frames of exactly one physics step make the order of all callbacks visible in one journal.
void Frames(Engine& e, int n) {
    // 0.02 s equals the default physics step, so FixedUpdate comes once between Start and Update
    // in each frame.
    for (int i = 0; i < n; ++i) e.Frame(0.02);
}

std::vector<Scenario> Scenarios() {
    return {
        {"CreateActive",
         [](Engine& e) {
             GameObject::Create("A")->AddComponent<Recorder>();
             Frames(e, 1);
         },
         {"0:A.Awake", "0:A.OnEnable", "1:A.Start", "1:A.FixedUpdate", "1:A.Update", "1:A.LateUpdate"}},
        {"CreateInactiveThenActivate",
         [](Engine& e) {
             GameObject* a = GameObject::Create("A");
             a->SetActive(false);
             a->AddComponent<Recorder>();
             Frames(e, 1);
             a->SetActive(true);
             Frames(e, 1);
         },
         {"1:A.Awake", "1:A.OnEnable", "2:A.Start", "2:A.FixedUpdate", "2:A.Update", "2:A.LateUpdate"}},
        {"AddDuringUpdate",
         [](Engine& e) {
             GameObject::Create("S")->AddComponent<Spawner>();
             Frames(e, 2);
         },
         {"1:B.Awake", "1:B.OnEnable", "2:B.Start", "2:B.FixedUpdate", "2:B.Update", "2:B.LateUpdate"}},
        {"DestroyParentWithChildren",
         [](Engine& e) {
             GameObject* p = GameObject::Create("P");
             auto* rp = p->AddComponent<Recorder>();
             auto* rc = GameObject::Create("C", p->GetTransform())->AddComponent<Recorder>();
             rp->logUpdates = rc->logUpdates = false;
             Frames(e, 1);
             Destroy(p);
             Journal().push_back("queued");
             Frames(e, 1);
         },
         {"0:P.Awake", "0:P.OnEnable", "0:C.Awake", "0:C.OnEnable", "1:P.Start", "1:C.Start", "queued", "2:P.OnDisable",
          "2:C.OnDisable", "2:P.OnDestroy", "2:C.OnDestroy"}},
        {"DisableBehaviour",
         [](Engine& e) {
             auto* r = GameObject::Create("A")->AddComponent<Recorder>();
             Frames(e, 1);
             r->SetEnabled(false);
             Frames(e, 1);
             r->SetEnabled(true);
             Frames(e, 1);
         },
         {"0:A.Awake", "0:A.OnEnable", "1:A.Start", "1:A.FixedUpdate", "1:A.Update", "1:A.LateUpdate", "1:A.OnDisable",
          "2:A.OnEnable", "3:A.FixedUpdate", "3:A.Update", "3:A.LateUpdate"}},
        {"DeactivateParentCascades",
         [](Engine& e) {
             GameObject* p = GameObject::Create("P");
             auto* rc = GameObject::Create("C", p->GetTransform())->AddComponent<Recorder>();
             rc->logUpdates = false;
             Frames(e, 1);
             p->SetActive(false);
             Frames(e, 1);
             p->SetActive(true);
         },
         {"0:C.Awake", "0:C.OnEnable", "1:C.Start", "1:C.OnDisable", "2:C.OnEnable"}},
    };
}

class LifecycleTest : public ::testing::TestWithParam<Scenario> {};

TEST_P(LifecycleTest, CallsComeInOrder) {
    Journal().clear();
    {
        Engine engine;
        GetParam().run(engine);
    }
    // Copied after the engine is gone, so shutdown entries are at the tail. Taking the smaller
    // size cuts that tail but never pads: a journal that came out too short stays short and fails
    // the comparison.
    std::vector<std::string> seen = Journal();
    // Shutdown adds its own calls; compare what the scenario itself produced.
    seen.resize(std::min(seen.size(), GetParam().expected.size()));
    EXPECT_EQ(seen, GetParam().expected);
}

// The row's name becomes part of the test's name, so it must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Scenarios, LifecycleTest, ::testing::ValuesIn(Scenarios()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Lifecycle, ShutdownDisablesAndDestroysEverything) {
    Journal().clear();
    {
        Engine engine;
        GameObject::Create("A")->AddComponent<Recorder>()->logUpdates = false;
        engine.Frame(0.02);
        // Drops the entries from creation and frame 1, leaving just what the engine's destructor
        // causes. Its entries carry 1 because one frame has run.
        Journal().clear();
    }
    EXPECT_EQ(Journal(), (std::vector<std::string>{"1:A.OnDisable", "1:A.OnDestroy"}));
}

TEST(Lifecycle, ComponentDestroyedAloneLeavesObject) {
    Engine engine;
    GameObject* a = GameObject::Create("A");
    auto* r = a->AddComponent<Recorder>();
    Destroy(r);
    EXPECT_NE(a->GetComponent<Recorder>(), nullptr);  // deferred to the end of the frame
    engine.Frame(0.02);
    EXPECT_EQ(a->GetComponent<Recorder>(), nullptr);
    EXPECT_NE(a->GetTransform(), nullptr);
}

TEST(Lifecycle, DelayedDestroyWaitsForScaledTime) {
    Engine engine;
    // A Ref turns false once its object is destroyed, so it can be tested afterwards where a raw
    // pointer would dangle. Four frames make 0.08 s, short of the 0.1 s delay; the fifth reaches
    // it.
    Ref<GameObject> a = GameObject::Create("A");
    Destroy(a.Get(), 0.1f);
    for (int i = 0; i < 4; ++i) engine.Frame(0.02);
    EXPECT_TRUE(a);
    engine.Frame(0.02);
    EXPECT_FALSE(a);
}

TEST(Lifecycle, FindObjectsSkipsInactive) {
    Engine engine;
    GameObject* a = GameObject::Create("A");
    a->AddComponent<Recorder>();
    GameObject* b = GameObject::Create("B");
    b->AddComponent<Recorder>();
    GameObject* c = GameObject::Create("C", b->GetTransform());
    c->AddComponent<Recorder>();
    // C is itself still active here, but its parent is not, and that is enough to hide it from
    // Find.
    b->SetActive(false);
    EXPECT_EQ(GameObject::Find("C"), nullptr);
    EXPECT_EQ(GameObject::Find("A"), a);
    b->SetActive(true);
    EXPECT_EQ(GameObject::Find("B/C"), c);
    // A leading slash anchors the path at a root object. C sits under B, so "/C" finds nothing
    // while "/B/C" does.
    EXPECT_EQ(GameObject::Find("/C"), nullptr);
    EXPECT_EQ(GameObject::Find("/B/C"), c);
    EXPECT_EQ(FindObjectsOfType<Recorder>().size(), 3u);
    b->SetActive(false);
    EXPECT_EQ(FindObjectsOfType<Recorder>(), std::vector<Recorder*>{a->GetComponent<Recorder>()});
    b->SetActive(true);
    b->SetTag("Bead");
    EXPECT_EQ(GameObject::FindWithTag("Bead"), b);
}

}  // namespace

namespace {

// Counts the tween passes that reach it, so zero means it has not been called yet.
struct Late : EngineSystem {
    int tweens = 0;
    void OnTweens(float) override { ++tweens; }
};
// Adds systems from inside a hook, as modules made on first use do (physics from a tween callback).
struct Maker : EngineSystem {
    Engine* engine = nullptr;
    bool done = false;
    void OnTweens(float) override {
        if (done) return;
        done = true;
        // Runs while the engine is walking its systems, so the walk must survive the list growing
        // under it.
        for (int i = 0; i < 8; ++i) engine->AddSystem<Late>();  // enough to move the system list
    }
};

TEST(Engine, SystemAddedFromAHookJoinsFromTheNextHook) {
    Engine engine;
    // AddSystem returns the new system by reference, which lets the pointer be set before the
    // first frame calls OnTweens.
    engine.AddSystem<Maker>().engine = &engine;
    engine.Frame(0.02);
    Late* late = engine.GetSystem<Late>();
    ASSERT_NE(late, nullptr);
    EXPECT_EQ(late->tweens, 0) << "not called in the pass that added it";
}

}  // namespace
