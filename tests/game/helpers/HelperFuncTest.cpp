/*
 * Checks the scene helpers that find objects and components by path, seat an object under a
 * parent, and compare floats within a tolerance. The lookup tests share a small panel tree in
 * which two objects have the same name at different depths, so a search that ignored the path
 * could return the wrong one. Failed lookups are checked through both the null result and the
 * captured log. The comparison is tested separately with a table of parameters.
 */
#include "game/helpers/HelperFunc.h"

#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

namespace {

using engine::LogLevel;

class SoundIcon : public engine::Behaviour {};

// A panel like the start panel: Panel / Item / SoundOnIcon, and a sibling named alike.
class HelperFuncTest : public ::testing::Test {
protected:
    // The tree is rebuilt for each test. Just the nested SoundOnIcon carries the component; its
    // namesake directly under the panel does not, which gives a path that exists but has no
    // SoundIcon.
    void SetUp() override {
        panel = engine::GameObject::Create("UIStartPanel");
        item = engine::GameObject::Create("Item", panel->GetTransform());
        icon = engine::GameObject::Create("SoundOnIcon", item->GetTransform());
        icon->AddComponent<SoundIcon>();
        engine::GameObject::Create("SoundOnIcon", panel->GetTransform());
    }
    engine::Engine engine;
    engine::GameObject* panel = nullptr;
    engine::GameObject* item = nullptr;
    engine::GameObject* icon = nullptr;
};

TEST_F(HelperFuncTest, APathFindsTheGrandchild) {
    engine::LogCapture log;
    EXPECT_EQ(HelperFunc::FindGo(panel, "Item/SoundOnIcon"), icon);
    EXPECT_EQ(HelperFunc::FindGo(panel->GetTransform(), "Item/SoundOnIcon"), icon);
    EXPECT_EQ(HelperFunc::FindGo(panel, "Item"), item);
    EXPECT_EQ(log.Count(LogLevel::Warning), 0u);
}

TEST_F(HelperFuncTest, AMissingNameWarnsWithTheNameAndGivesNull) {
    engine::LogCapture log;
    EXPECT_EQ(HelperFunc::FindGo(panel, "Item/ShockOnIcon"), nullptr);
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].level, LogLevel::Warning);
    EXPECT_EQ(log.Entries()[0].text, "cann't find go, name=Item/ShockOnIcon ");
    // The search is relative: a grandchild is not found by its own name from the panel.
    log.Clear();
    // The search starts below the given object, so Item does not find itself.
    EXPECT_EQ(HelperFunc::FindGo(item, "Item"), nullptr);
    // The cast chooses between the GameObject and Transform overloads, which a bare nullptr would
    // leave ambiguous. A null root is reported with the same kind of warning as a missing name.
    EXPECT_EQ(HelperFunc::FindGo(static_cast<engine::GameObject*>(nullptr), "Item"), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Warning), 2u);
}

TEST_F(HelperFuncTest, FindComponentTakesTheComponentOfThePathsObject) {
    engine::LogCapture log;
    EXPECT_EQ(HelperFunc::FindComponent<SoundIcon>(panel, "Item/SoundOnIcon"), icon->GetComponent<SoundIcon>());
    EXPECT_EQ(log.Count(LogLevel::Warning), 0u);

    // The panel's own "SoundOnIcon" child has no such component.
    EXPECT_EQ(HelperFunc::FindComponent<SoundIcon>(panel->GetTransform(), "SoundOnIcon"), nullptr);
    EXPECT_EQ(HelperFunc::FindComponent<SoundIcon>(panel, "Nowhere"), nullptr);
    // Two failed lookups give two entries in all, so the missing path is reported once, as an
    // error, without a separate warning from the object search.
    ASSERT_EQ(log.Entries().size(), 2u);
    EXPECT_EQ(log.Entries()[0].level, LogLevel::Error);
    EXPECT_EQ(log.Entries()[0].text, "SoundOnIcon node is null");
    EXPECT_EQ(log.Entries()[1].text, "Nowhere node is null");
}

TEST_F(HelperFuncTest, InitLocalTransSeatsTheObjectAtTheParentsOrigin) {
    // The parent is moved, turned and scaled, and the child gets a pose of its own, so reparenting
    // that kept the world pose would leave local values other than the defaults.
    panel->GetTransform()->SetPosition({3, 4, 5});
    panel->GetTransform()->SetEulerAngles({0, 90, 0});
    panel->GetTransform()->SetLocalScale({2, 2, 2});
    auto* loose = engine::GameObject::Create("Loose");
    loose->GetTransform()->SetPosition({-7, 1, 0});
    loose->GetTransform()->SetEulerAngles({10, 20, 30});
    loose->GetTransform()->SetLocalScale({0.5f, 3, 1});

    HelperFunc::InitLocalTrans(loose, panel);
    engine::Transform* t = loose->GetTransform();
    EXPECT_EQ(t->Parent(), panel->GetTransform());
    EXPECT_EQ(t->LocalPosition(), glm::vec3(0.0f));
    EXPECT_EQ(t->LocalRotation(), glm::quat(1, 0, 0, 0));
    EXPECT_EQ(t->LocalScale(), glm::vec3(1.0f));
    // With a local position of zero the child lands on the parent's world position, whatever the
    // parent's rotation and scale; the tolerance allows for float rounding.
    EXPECT_NEAR(glm::distance(t->Position(), glm::vec3(3, 4, 5)), 0.0f, 1e-5f);
}

struct EqualCase {
    float val, target, tolerance;
    bool equal;
};

class IsEqualTest : public ::testing::TestWithParam<EqualCase> {};

TEST_P(IsEqualTest, WithinTheToleranceInclusive) {
    const EqualCase& c = GetParam();
    EXPECT_EQ(HelperFunc::IsEqual(c.val, c.target, c.tolerance), c.equal) << c.val << " vs " << c.target;
}

// 1334 / 750 is about 1.779, some 0.445 away from 1.333, so a tolerance of 0.1 rejects it, while
// 1024 / 768 matches. The values 1, 1.5, 2 and 0.5 are exact in binary, so a difference equal to
// the tolerance is really tested, from both sides. The last case differs by 2 and would pass
// wrongly if signs were dropped.
INSTANTIATE_TEST_SUITE_P(Aspects, IsEqualTest,
                         ::testing::Values(EqualCase{1334.0f / 750.0f, 1.3333334f, 0.1f, false},
                                           EqualCase{1024.0f / 768.0f, 1.3333334f, 0.1f, true},
                                           EqualCase{1.0f, 1.5f, 0.5f, true}, EqualCase{2.0f, 1.5f, 0.5f, true},
                                           EqualCase{2.0f, 1.5f, 0.49f, false}, EqualCase{-1.0f, 1.0f, 1.0f, false}));

}  // namespace
