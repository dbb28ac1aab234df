/*
 * Checks the transform hierarchy with positions worked out by hand: axis directions, Euler order,
 * placement under a parent, reparenting and lookup. A transform stores its place relative to its
 * parent, and world values follow from the chain above it, so moving a parent moves its children.
 * Reparenting can keep either the world or the local values. It can also run callbacks, because a
 * move may switch an object on, and the batch tests cover that case.
 */
#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/MathUtil.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

namespace {

// Compares each component by itself, since results that pass through quaternions carry small
// rounding errors.
void ExpectVec(const glm::vec3& a, const glm::vec3& b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

class TransformTest : public ::testing::Test {
protected:
    Engine engine;
};

TEST_F(TransformTest, AxesAreLeftHandedYUpZForward) {
    Transform* t = GameObject::Create()->GetTransform();
    ExpectVec(t->Forward(), {0, 0, 1});
    ExpectVec(t->Right(), {1, 0, 0});
    t->Rotate({0, 1, 0}, 90.0f);  // a positive turn about y takes forward to right
    ExpectVec(t->Forward(), {1, 0, 0});
    t->SetEulerAngles({90, 0, 0});  // pitching down by 90 looks along -y
    ExpectVec(t->Forward(), {0, -1, 0});
}

TEST_F(TransformTest, EulerOrderIsZThenXThenY) {
    glm::vec3 e{30, 45, 60};
    glm::quat q = math::EulerToQuat(e);
    // Quaternion products apply from right to left, so this turns about z first, then x, then y.
    glm::quat manual = math::AngleAxis(45, {0, 1, 0}) * math::AngleAxis(30, {1, 0, 0}) * math::AngleAxis(60, {0, 0, 1});
    EXPECT_NEAR(math::Angle(q, manual), 0.0f, 1e-3f);
    ExpectVec(math::QuatToEuler(q), e, 1e-3f);
    // Angles come back within one turn from zero: -10 returns as 350 and 370 as 10.
    ExpectVec(math::QuatToEuler(math::EulerToQuat({-10, 370, 0})), {350, 10, 0}, 1e-3f);
}

TEST_F(TransformTest, ParentedWorldPlacement) {
    Transform* parent = GameObject::Create("P")->GetTransform();
    parent->SetPosition({1, 2, 3});
    parent->SetEulerAngles({0, 90, 0});
    parent->SetLocalScale({2, 2, 2});
    Transform* child = GameObject::Create("C", parent)->GetTransform();
    child->SetLocalPosition({0, 0, 1});
    // The local (0,0,1) is scaled to (0,0,2), turned by 90 about y to (2,0,0), then moved by
    // (1,2,3).
    ExpectVec(child->Position(), {3, 2, 3});
    ExpectVec(child->LossyScale(), {2, 2, 2});
    ExpectVec(parent->InverseTransformPoint(child->Position()), {0, 0, 1});
    child->SetPosition({1, 2, 5});
    // The inverse path: the world offset (0,0,2) turns back to (-2,0,0), and dividing by the scale
    // of 2 gives (-1,0,0).
    ExpectVec(child->LocalPosition(), {-1, 0, 0});
    parent->SetPosition({0, 0, 0});  // moving the parent moves the child
    ExpectVec(child->Position(), {0, 0, 2});
}

TEST_F(TransformTest, SetParentKeepsWorldOrLocal) {
    Transform* a = GameObject::Create("A")->GetTransform();
    a->SetPosition({10, 0, 0});
    a->SetEulerAngles({0, 0, 90});
    Transform* c = GameObject::Create("C")->GetTransform();
    c->SetPosition({10, 1, 0});
    glm::quat world = c->Rotation();
    c->SetParent(a, true);
    ExpectVec(c->Position(), {10, 1, 0});
    EXPECT_NEAR(math::Angle(c->Rotation(), world), 0.0f, 1e-3f);
    Transform* d = GameObject::Create("D")->GetTransform();
    d->SetLocalPosition({0, 1, 0});
    d->SetParent(a, false);
    ExpectVec(d->LocalPosition(), {0, 1, 0});
    // The local values were kept, so the place changes: a's 90 degrees about z take (0,1,0) to
    // (-1,0,0), and adding (10,0,0) gives (9,0,0).
    ExpectVec(d->Position(), {9, 0, 0});
    c->SetParent(nullptr, true);
    ExpectVec(c->Position(), {10, 1, 0});
    EXPECT_EQ(c->Parent(), nullptr);
}

TEST_F(TransformTest, ChildrenOrderSiblingIndexAndFind) {
    Transform* root = GameObject::Create("Root")->GetTransform();
    Transform* a = GameObject::Create("A", root)->GetTransform();
    Transform* b = GameObject::Create("B", root)->GetTransform();
    Transform* deep = GameObject::Create("Deep", b)->GetTransform();
    EXPECT_EQ(root->ChildCount(), 2);
    EXPECT_EQ(root->GetChild(1), b);
    b->SetSiblingIndex(0);
    EXPECT_EQ(root->GetChild(0), b);
    EXPECT_EQ(a->GetSiblingIndex(), 1);
    EXPECT_EQ(root->Find("B/Deep"), deep);
    deep->GetGameObject()->SetActive(false);
    EXPECT_EQ(root->Find("B/Deep"), deep) << "a relative find sees inactive children";
    EXPECT_EQ(root->Find("B/None"), nullptr);
    // Find starts at the direct children and follows the path as given; it does not search deeper
    // levels for a bare name.
    EXPECT_EQ(root->Find("Deep"), nullptr);
    // Accepting this would make a loop in the tree, so the parent stays as it was.
    b->SetParent(deep);  // into its own descendant: refused
    EXPECT_EQ(b->Parent(), root);
}

// Destroys another object when it is enabled: a callback in the middle of a batch of moves.
class DestroyOnEnable : public Behaviour {
public:
    // While null, enabling does nothing.
    GameObject* victim = nullptr;
    void OnEnable() override {
        if (victim) DestroyImmediate(victim);
    }
};

TEST_F(TransformTest, ManyMovedAtOnceEndAsOneAfterTheOther) {
    Transform* from = GameObject::Create("From")->GetTransform();
    from->SetPosition({5, 0, 0});
    Transform* other = GameObject::Create("Other")->GetTransform();
    Transform* to = GameObject::Create("To")->GetTransform();
    to->SetPosition({0, 3, 0});
    to->SetEulerAngles({0, 90, 0});
    std::vector<Transform*> kids;
    for (int i = 0; i < 6; ++i) {
        // K0 to K3 go under From and K4 and K5 under Other, each with its number as local z, so a
        // world position shows which object it is.
        kids.push_back(GameObject::Create("K" + std::to_string(i), i < 4 ? from : other)->GetTransform());
        kids.back()->SetLocalPosition({0, 0, static_cast<float>(i)});
    }
    // From two old parents, out of order, one twice, plus the new parent's own ancestor.
    std::vector<Transform*> batch = {kids[3], kids[0], kids[5], kids[3], kids[2]};
    Transform* ancestor = GameObject::Create("Ancestor")->GetTransform();
    to->SetParent(ancestor);
    batch.push_back(ancestor);
    // K3 counts at its first place in the batch and its repeat is ignored. World places are kept
    // although To is moved and turned: K3 came from From at x = 5, so it stays at (5,0,3).
    Transform::SetParentOfMany(batch, to, true);

    ASSERT_EQ(to->ChildCount(), 4);
    const char* order[] = {"K3", "K0", "K5", "K2"};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(to->GetChild(i)->Name(), order[i]) << "in the batch's order";
    ASSERT_EQ(from->ChildCount(), 1);
    EXPECT_EQ(from->GetChild(0), kids[1]) << "the stayers keep their order";
    ASSERT_EQ(other->ChildCount(), 1);
    EXPECT_EQ(other->GetChild(0), kids[4]);
    ExpectVec(kids[3]->Position(), {5, 0, 3});
    ExpectVec(kids[5]->Position(), {0, 0, 5});
    EXPECT_EQ(ancestor->Parent(), nullptr) << "under its own descendant: refused";

    // A null parent makes them root objects, again in place.
    Transform::SetParentOfMany(std::vector<Transform*>{kids[3], kids[0]}, nullptr, true);
    EXPECT_EQ(kids[3]->Parent(), nullptr);
    ExpectVec(kids[0]->Position(), {5, 0, 0});
    to->DetachChildren();
    EXPECT_EQ(to->ChildCount(), 0);
    ExpectVec(kids[2]->Position(), {5, 0, 2});
}

TEST_F(TransformTest, AnObjectDestroyedByAnEarlierOneOfTheBatchIsLeftOut) {
    Transform* hidden = GameObject::Create("Hidden")->GetTransform();
    hidden->GetGameObject()->SetActive(false);
    Transform* shown = GameObject::Create("Shown")->GetTransform();
    Transform* first = GameObject::Create("First", hidden)->GetTransform();
    Transform* second = GameObject::Create("Second", hidden)->GetTransform();
    // Set while the object is still inactive under Hidden, so OnEnable has not run yet. It runs
    // when First arrives under Shown, and destroys Second while Second is still waiting in the
    // batch.
    first->GetGameObject()->AddComponent<DestroyOnEnable>()->victim = second->GetGameObject();
    Transform::SetParentOfMany(std::vector<Transform*>{first, second}, shown, true);
    ASSERT_EQ(shown->ChildCount(), 1);
    EXPECT_EQ(shown->GetChild(0), first);
    EXPECT_TRUE(first->GetGameObject()->ActiveInHierarchy());
}

TEST_F(TransformTest, RotateInSelfAndWorldSpace) {
    Transform* p = GameObject::Create("P")->GetTransform();
    p->SetEulerAngles({0, 90, 0});
    Transform* c = GameObject::Create("C", p)->GetTransform();
    c->Rotate({1, 0, 0}, 90.0f, Space::Self);  // about its own x, which is world -z
    ExpectVec(c->Forward(), {0, -1, 0});
    // Back to no local turn, so the second rotation starts from the parent's facing alone, along
    // world x. A turn about that same axis leaves forward unchanged and takes up from y to z.
    c->SetLocalRotation(glm::quat(1, 0, 0, 0));
    c->Rotate({1, 0, 0}, 90.0f, Space::World);  // about world x
    ExpectVec(c->Forward(), {1, 0, 0});
    ExpectVec(c->Up(), {0, 0, 1});
}

TEST_F(TransformTest, VersionMovesWithAncestors) {
    Transform* p = GameObject::Create("P")->GetTransform();
    Transform* c = GameObject::Create("C", p)->GetTransform();
    uint64_t v = c->Version();
    p->SetPosition({1, 0, 0});
    // Only the parent was moved, yet the child's number grows, so whoever remembers an older
    // number can tell that the world placement may have changed.
    EXPECT_GT(c->Version(), v);
}

}  // namespace
