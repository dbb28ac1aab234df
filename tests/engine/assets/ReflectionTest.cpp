/*
 * Looks up registered classes by name and checks what their descriptions offer: base class,
 * fields, a factory and a readable dump of live objects. The lookups and the factory need no
 * engine, while the dump test builds a small object tree under one. The registry is a single
 * shared instance, and the tests only read from it.
 */
#include "TestComponents.h"

#include "engine/core/Engine.h"
#include "engine/core/TypeRegistry.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

TEST(TypeRegistryTest, FindsClassesByNameWithOptionalNamespace) {
    auto& reg = TypeRegistry::Instance();
    // Two classes are called Pools, so the result is told apart by its C++ type and not by its
    // name.
    const TypeInfo* global = reg.Find("Pools");
    const TypeInfo* tool = reg.Find("Tool::Pools");
    ASSERT_TRUE(global && tool);
    EXPECT_EQ(global->Type(), typeid(::Pools)) << "the global-namespace class wins over a namesake";
    EXPECT_EQ(tool->Type(), typeid(Tool::Pools));
    EXPECT_EQ(tool->Name(), "Pools");
    // A leading :: is accepted and leads to the very same description, not to an equal copy.
    EXPECT_EQ(reg.Find("::Tool::Pools"), tool);
    const TypeInfo* probe = reg.Find("Probe");
    ASSERT_TRUE(probe);
    EXPECT_EQ(probe->FullName(), "assettest::Probe");
    // A wrong namespace is not dropped to try the bare name, even though Probe alone is found
    // above.
    EXPECT_EQ(reg.Find("Nowhere::Probe"), nullptr);
    EXPECT_EQ(reg.Find("NoSuchClass"), nullptr);
}

TEST(TypeRegistryTest, BaseChainFieldsAndFactories) {
    auto& reg = TypeRegistry::Instance();
    const TypeInfo* ball = reg.Find("BallStandIn");
    ASSERT_TRUE(ball);
    ASSERT_TRUE(ball->Base());
    EXPECT_EQ(ball->Base()->Type(), typeid(Behaviour));
    EXPECT_TRUE(ball->IsA(*reg.Find("Component")));
    // FindField reports through this pointer which class in the chain declares the field, here the
    // direct base.
    const TypeInfo* declaring = nullptr;
    EXPECT_TRUE(ball->FindField("enabled", &declaring));
    EXPECT_EQ(declaring, ball->Base()) << "the base's fields are found through the chain";
    EXPECT_EQ(ball->FindField("rows")->kind, FieldKind::List);
    EXPECT_EQ(ball->FindField("body")->kind, FieldKind::ComponentRef);
    auto made = ball->CreateComponent();
    EXPECT_NE(dynamic_cast<assettest::BallStandIn*>(made.get()), nullptr);
    // An abstract class is still registered and can be found, but creating it gives null, so
    // callers must check the result.
    EXPECT_FALSE(reg.Find("AbstractPart")->CanCreate());
    EXPECT_EQ(reg.Find("AbstractPart")->CreateComponent(), nullptr);
    // Plain records are looked up by C++ type here, and are described like components without
    // counting as one.
    const TypeInfo& row = reg.Record<assettest::Row>();
    EXPECT_FALSE(row.IsComponent());
    EXPECT_EQ(row.Name(), "Row");
}

TEST(TypeRegistryTest, DumpShowsObjectsComponentsAndFields) {
    Engine engine;
    auto* root = GameObject::Create("Ball");
    auto* child = GameObject::Create("Visual", root->GetTransform());
    auto* b = root->AddComponent<assettest::BallStandIn>();
    b->kind = assettest::Kind::Right;
    b->visual = child->GetTransform();
    // The null target gives the dump an empty reference to pass over inside a row, beside the
    // count of 3 that is looked for below.
    b->rows = {{assettest::Kind::Right, 3, nullptr}};
    std::string dump = TypeRegistry::Instance().Dump(*root);
    EXPECT_NE(dump.find("Ball (tag Untagged, layer 0, active)"), std::string::npos) << dump;
    EXPECT_NE(dump.find("assettest::BallStandIn"), std::string::npos) << dump;
    EXPECT_NE(dump.find("kind = \"Right\""), std::string::npos) << dump;
    // A reference is printed as the path from the root object, and a child's own lines are
    // indented by two spaces.
    EXPECT_NE(dump.find("visual = \"Ball/Visual\""), std::string::npos) << dump;
    EXPECT_NE(dump.find("\"Count\":3"), std::string::npos) << dump;
    EXPECT_NE(dump.find("  Visual (tag"), std::string::npos) << dump;
}

}  // namespace
