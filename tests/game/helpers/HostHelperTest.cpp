/*
 * Checks how a class name given as text is resolved to a registered component type. Three test
 * behaviours are registered under chosen names before the tests run, and the lookups then cover a
 * plain game class, a name shared with the engine, and a class in another namespace.
 */
#include "game/helpers/HostHelper.h"

#include "engine/core/Behaviour.h"
#include "engine/core/Component.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class PanelForLookup : public engine::Behaviour {};
class GameBehaviour : public engine::Behaviour {};
class HiddenPanel : public engine::Behaviour {};

// Registered as the game would: a panel class of the global namespace, a game class whose name
// equals an engine class's, and a class that lives in some other namespace.
const bool registered = [] {
    auto& r = engine::TypeRegistry::Instance();
    r.RegisterComponent<PanelForLookup, engine::Behaviour>("PanelForLookup");
    r.RegisterComponent<GameBehaviour, engine::Behaviour>("Behaviour");
    r.RegisterComponent<HiddenPanel, engine::Behaviour>("Elsewhere::HiddenPanel");
    return true;
}();

TEST(HostHelperTest, APanelsClassIsFoundByItsNameAndCanBeMade) {
    ASSERT_TRUE(registered);
    const engine::TypeInfo* t = HostHelper::GetType("PanelForLookup");
    ASSERT_NE(t, nullptr);
    // The type info builds the component without an object to hold it, and the caller owns the
    // result.
    std::unique_ptr<engine::Component> c = t->CreateComponent();
    EXPECT_NE(dynamic_cast<PanelForLookup*>(c.get()), nullptr);
}

TEST(HostHelperTest, EngineClassesAreFoundAfterTheGames) {
    const engine::TypeInfo* transform = HostHelper::GetType("Transform");
    ASSERT_NE(transform, nullptr);
    // A bare name also reaches the engine namespace, so "Transform" resolves to the engine's
    // class.
    EXPECT_EQ(transform->FullName(), "engine::Transform");
    const engine::TypeInfo* behaviour = HostHelper::GetType("Behaviour");
    ASSERT_NE(behaviour, nullptr);
    // Both classes answer to this name, so the C++ type is compared to tell which one was
    // returned.
    EXPECT_EQ(behaviour->Type(), std::type_index(typeid(GameBehaviour))) << "the game's class wins";
}

TEST(HostHelperTest, UnknownNamesAndOtherNamespacesGiveNull) {
    EXPECT_EQ(HostHelper::GetType("NoSuchPanel"), nullptr);
    EXPECT_EQ(HostHelper::GetType(""), nullptr);
    // A bare name is not searched for in other namespaces; the same class is found once its
    // namespace is spelled out.
    EXPECT_EQ(HostHelper::GetType("HiddenPanel"), nullptr);
    EXPECT_NE(HostHelper::GetType("Elsewhere::HiddenPanel"), nullptr);
}

}  // namespace
