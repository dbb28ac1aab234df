/*
 * Checks how Ref handles follow the life of what they point at: they stay valid while it lives,
 * read as null once it is gone, and do not come alive again. The lifetime tests create an Engine
 * first, because objects are made inside it, then destroy by a deferred call, an immediate call or
 * a scene unload.
 */
#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {
class Probe : public Behaviour {};

TEST(Handle, NullAfterDestroyNotBefore) {
    Engine engine;
    GameObject* go = GameObject::Create("A");
    Ref<GameObject> obj = go;
    Ref<Probe> comp = go->AddComponent<Probe>();
    Destroy(go);
    EXPECT_TRUE(obj) << "destruction is deferred to the end of the frame";
    engine.Frame(0.02);
    EXPECT_FALSE(obj);
    EXPECT_TRUE(obj == nullptr);
    EXPECT_FALSE(comp) << "components die with their object";
}

TEST(Handle, NullAfterSceneUnload) {
    Engine engine;
    Scene& level = engine.Scenes().CreateScene("Level");
    // Attached to the scene that will be unloaded, while the next object is created outside it and
    // must survive.
    Ref<GameObject> inLevel = GameObject::Attach(GameObject::CreateDetached("Ball"), level);
    Ref<GameObject> elsewhere = GameObject::Create("Keep");
    engine.Scenes().UnloadSceneAsync(&level);
    engine.Frame(0.02);
    EXPECT_FALSE(inLevel);
    EXPECT_TRUE(elsewhere);
}

TEST(Handle, SurvivesReparenting) {
    Engine engine;
    GameObject* a = GameObject::Create("A");
    GameObject* b = GameObject::Create("B");
    Ref<GameObject> child = GameObject::Create("C", a->GetTransform());
    child->GetTransform()->SetParent(b->GetTransform());
    EXPECT_EQ(child.Get()->ParentObject(), b);
    // The child has moved to the other parent, so it must outlive its old one and die with its new
    // one.
    DestroyImmediate(a);
    EXPECT_TRUE(child);
    DestroyImmediate(b);
    EXPECT_FALSE(child);
}

TEST(Handle, ReusedSlotDoesNotRevive) {
    Engine engine;
    Ref<GameObject> first = GameObject::Create("A");
    DestroyImmediate(first.Get());
    // The next object most likely takes the freed slot; the old handle must stay dead.
    Ref<GameObject> second = GameObject::Create("B");
    EXPECT_FALSE(first);
    EXPECT_TRUE(second);
    // Even if both used the same slot, the handles must compare as different.
    EXPECT_FALSE(first == second);
}

TEST(Handle, ConvertsToBaseType) {
    Engine engine;
    Ref<Probe> p = GameObject::Create("A")->AddComponent<Probe>();
    Ref<Behaviour> b = p;
    Ref<Component> c = b;
    // Two conversions, from Probe to Behaviour to Component, must end at the same address as a
    // direct cast.
    EXPECT_EQ(c.Get(), static_cast<Component*>(p.Get()));
}

#ifndef NDEBUG
// Built only without NDEBUG, where a dead handle is expected to stop the program with this
// message.
TEST(HandleDeathTest, DerefOfDeadHandleIsCaught) {
    // This style runs the test program again for the child process instead of only forking it,
    // which is safer when threads exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    Ref<GameObject> dead;
    EXPECT_DEATH((void)dead->Name(), "destroyed object");
}
#endif
}  // namespace
