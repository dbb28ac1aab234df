// Render components made and configured from scene files, through the engine's reflection table.
#include "engine/assets/AssetStore.h"
#include "engine/assets/Material.h"
#include "engine/assets/Mesh.h"
#include "engine/assets/SceneFile.h"
#include "engine/assets/Texture.h"
#include "engine/core/Clone.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "support/SourceTree.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace engine;

namespace {

std::string FixtureRoot() { return SourceTreeFile("tests/engine/render/fixtures").string(); }

// Looks through the roots only, not their children, and returns the first match without passing on
// ownership. Callers use the result unchecked, so a name gone from the fixture scene crashes the
// test instead of failing it.
GameObject* Named(const std::vector<std::unique_ptr<GameObject>>& roots, const std::string& name) {
    for (const auto& r : roots)
        if (r->Name() == name) return r.get();
    return nullptr;
}

// Each test gets its own fixture object and so its own store, which outlives the roots a test
// holds as locals. A material changed in one test therefore does not reach the next.
class RenderComponentFileTest : public ::testing::Test {
protected:
    AssetStore store{FixtureRoot()};

    // Loads the fixture scene through the store and copies the loader's errors out, because the
    // loader ends with this call. A missing or unreadable file gives an empty list, which the
    // callers' check for five roots then reports.
    std::vector<std::unique_ptr<GameObject>> LoadFixtureScene(std::vector<std::string>& errors) {
        const AssetFile* file = store.FindScene("RenderParts");
        // EXPECT rather than ASSERT, since ASSERT returns without a value and cannot be used in a
        // function that returns one. The test for null below does the stopping.
        EXPECT_NE(file, nullptr);
        std::string text;
        if (file == nullptr || !store.ReadFile(*file, text)) return {};
        SceneFileLoader loader(&store, file->fileName);
        auto roots = loader.LoadScene(text);
        errors = loader.Errors();
        return roots;
    }
};

TEST_F(RenderComponentFileTest, SceneFileConfiguresEveryRenderComponent) {
    std::vector<std::string> errors;
    auto roots = LoadFixtureScene(errors);
    ASSERT_EQ(roots.size(), 5u);
    // The message is built only when the check fails, so front() is not called on an empty list.
    EXPECT_TRUE(errors.empty()) << errors.front();

    auto* cam = Named(roots, "Main Camera")->GetComponent<Camera>();
    ASSERT_NE(cam, nullptr);
    // Differs from the default of 60, so a field that was silently skipped would show.
    EXPECT_FLOAT_EQ(cam->FieldOfView(), 45.0f);
    // Both planes below the default near plane: neither may be pushed by the other's old value.
    EXPECT_FLOAT_EQ(cam->NearClipPlane(), 0.05f);
    EXPECT_FLOAT_EQ(cam->FarClipPlane(), 0.2f);
    EXPECT_TRUE(cam->Orthographic());
    EXPECT_FLOAT_EQ(cam->OrthographicSize(), 7.5f);
    // The channels are bytes divided by 255: 0x20 is 32 / 255, about 0.125.
    EXPECT_EQ(cam->BackgroundColor(), Color(0x20 / 255.0f, 0x40 / 255.0f, 0x60 / 255.0f, 1.0f));
    EXPECT_EQ(cam->ClearFlags(), CameraClearFlags::DepthOnly);
    EXPECT_FLOAT_EQ(cam->Depth(), 2.0f);
    // Bit 8 alone: the camera sees layer 8 and nothing else.
    EXPECT_EQ(cam->CullingMask(), 1u << 8);

    auto* sun = Named(roots, "Sun")->GetComponent<Light>();
    ASSERT_NE(sun, nullptr);
    EXPECT_EQ(sun->GetColor(), Color(1.0f, 0.9f, 0.8f, 1.0f));
    EXPECT_FLOAT_EQ(sun->Intensity(), 1.5f);
    EXPECT_TRUE(sun->Shadows());
    EXPECT_FLOAT_EQ(sun->ShadowStrength(), 0.35f);

    GameObject* ball = Named(roots, "Ball");
    auto* filter = ball->GetComponent<MeshFilter>();
    auto* mr = ball->GetComponent<MeshRenderer>();
    ASSERT_TRUE(filter && mr);
    ASSERT_NE(filter->SharedMesh(), nullptr);
    // Compares pointers, not contents: the loader must hand out the very mesh the store gives for
    // this path, so that objects naming one asset share it. The material and sprite checks below
    // work the same way.
    EXPECT_EQ(filter->SharedMesh(), store.Load<Mesh>("Meshes/Ball"));
    EXPECT_FALSE(filter->SharedMesh()->Indices().empty());
    EXPECT_EQ(mr->SharedMaterial(), store.Load<Material>("Materials/RedBall"));
    // Loading must set the shared material and not go through GetMaterial(), which would give this
    // renderer a copy of its own and cut it off from later changes to the asset.
    EXPECT_FALSE(mr->HasInstanceMaterial());
    EXPECT_FALSE(mr->CastShadows());
    EXPECT_FALSE(mr->ReceiveShadows());
    EXPECT_EQ(mr->SortingOrder(), 3);
    EXPECT_EQ(mr->Filter(), filter);

    auto* sprite = Named(roots, "Marker")->GetComponent<SpriteRenderer>();
    ASSERT_NE(sprite, nullptr);
    ASSERT_NE(sprite->GetSprite(), nullptr);
    EXPECT_EQ(sprite->GetSprite(), store.Load<Sprite>("Sprites/Dot"));
    EXPECT_EQ(sprite->GetColor(), Color(0.0f, 1.0f, 0.0f, 0.5f));
    EXPECT_TRUE(sprite->FlipX());
    EXPECT_TRUE(sprite->FlipY());
    EXPECT_EQ(sprite->SortingOrder(), -2);
    EXPECT_FALSE(sprite->Enabled());

    GameObject* puff = Named(roots, "Puff");
    auto* ps = puff->GetComponent<ParticleSystem>();
    auto* pr = puff->GetComponent<ParticleSystemRenderer>();
    ASSERT_TRUE(ps && pr);
    const auto& main = ps->Main();
    EXPECT_FLOAT_EQ(main.Duration, 2.0f);
    EXPECT_FALSE(main.Looping);
    EXPECT_FLOAT_EQ(main.StartLifetime, 0.75f);
    EXPECT_FLOAT_EQ(main.StartSpeed, 3.0f);
    EXPECT_FLOAT_EQ(main.StartSize, 0.25f);
    EXPECT_EQ(main.StartColor, Color(1.0f, 0xCC / 255.0f, 0.0f, 1.0f));
    EXPECT_FLOAT_EQ(main.GravityModifier, 0.5f);
    EXPECT_EQ(main.MaxParticles, 64);
    EXPECT_FALSE(main.PlayOnAwake);
    EXPECT_FLOAT_EQ(ps->Emission().RateOverTime, 40.0f);
    EXPECT_EQ(ps->Shape().Shape, ParticleShape::Sphere);
    // A sphere does not open at an angle, but the value from the file must be kept all the same.
    EXPECT_FLOAT_EQ(ps->Shape().Angle, 10.0f);
    EXPECT_FLOAT_EQ(ps->Shape().Radius, 0.3f);
    EXPECT_FLOAT_EQ(main.StartSpeedRandomness, 0.4f);
    EXPECT_EQ(ps->Emission().BurstCount, 9);
    EXPECT_TRUE(ps->ColorOverLifetime().Enabled);
    EXPECT_EQ(ps->ColorOverLifetime().EndColor, Color(1.0f, 0.0f, 0.0f, 0.0f));
    EXPECT_TRUE(ps->SizeOverLifetime().Enabled);
    EXPECT_FLOAT_EQ(ps->SizeOverLifetime().EndScale, 0.5f);
    EXPECT_EQ(pr->SharedMaterial(), store.Load<Material>("Materials/Smoke"));
    EXPECT_EQ(pr->SortingOrder(), 5);
    // The renderer has to find the system on its own object; nothing in the test connects the two.
    EXPECT_EQ(pr->System(), ps);
}

TEST_F(RenderComponentFileTest, CloneCopiesRenderFieldsAndSharesAssets) {
    std::vector<std::string> errors;
    auto roots = LoadFixtureScene(errors);
    ASSERT_EQ(roots.size(), 5u);

    auto camCopy = CloneDetached(*Named(roots, "Main Camera"));
    auto* cam = camCopy->GetComponent<Camera>();
    ASSERT_NE(cam, nullptr);
    // The same pair of planes as in the loading test: the copy must keep both, whatever order the
    // fields are copied in.
    EXPECT_FLOAT_EQ(cam->NearClipPlane(), 0.05f);
    EXPECT_FLOAT_EQ(cam->FarClipPlane(), 0.2f);
    EXPECT_EQ(cam->ClearFlags(), CameraClearFlags::DepthOnly);

    GameObject* ball = Named(roots, "Ball");
    // A renderer that made its own material passes a material to the copy, which makes its own again.
    ball->GetComponent<MeshRenderer>()->GetMaterial()->SetColor("_Color", Color(0, 0, 1, 1));
    auto ballCopy = CloneDetached(*ball);
    auto* mr = ballCopy->GetComponent<MeshRenderer>();
    ASSERT_NE(mr, nullptr);
    EXPECT_EQ(ballCopy->GetComponent<MeshFilter>()->SharedMesh(), store.Load<Mesh>("Meshes/Ball"));
    EXPECT_EQ(mr->SharedMaterial()->MainColor(), Color(0, 0, 1, 1));
    // Three materials are in play by now: the asset's, the original's own in blue and the copy's
    // own, turned green here. The next two checks show that neither the original's nor the asset's
    // colour moved with it.
    mr->GetMaterial()->SetColor("_Color", Color(0, 1, 0, 1));
    EXPECT_EQ(ball->GetComponent<MeshRenderer>()->SharedMaterial()->MainColor(), Color(0, 0, 1, 1));
    EXPECT_EQ(store.Load<Material>("Materials/RedBall")->MainColor(), Color(0xE0 / 255.0f, 0x40 / 255.0f, 0x40 / 255.0f, 1.0f));

    auto puffCopy = CloneDetached(*Named(roots, "Puff"));
    auto* ps = puffCopy->GetComponent<ParticleSystem>();
    ASSERT_NE(ps, nullptr);
    EXPECT_FLOAT_EQ(ps->Main().StartLifetime, 0.75f);
    EXPECT_EQ(ps->Shape().Shape, ParticleShape::Sphere);
    EXPECT_FLOAT_EQ(ps->Emission().RateOverTime, 40.0f);
    // The copied renderer must point to the system beside it in the copy. A pointer carried over
    // from the original would draw the wrong particles and dangle once the original is gone.
    EXPECT_EQ(puffCopy->GetComponent<ParticleSystemRenderer>()->System(), ps);
}

// One faulty component and the text its error must contain. Only a part of the line is compared,
// so most cases pin the field's name and leave the wording free. The label becomes part of the
// test's name and must be unique, without spaces or dashes.
struct BadField {
    const char* label;
    const char* component;  // the component's JSON
    const char* expected;   // a part of the one error line
};

class RenderComponentBadFieldTest : public ::testing::TestWithParam<BadField> {};

// The object must survive its faulty component, so one root is expected beside the single error.
// The store is a real one here because several cases name assets that exist but are of another
// kind than the field wants.
TEST_P(RenderComponentBadFieldTest, OneErrorNamesObjectComponentAndField) {
    AssetStore store(FixtureRoot());
    LogCapture log;
    const std::string text = std::string(R"({"objects": [{"name": "Thing", "components": [)") + GetParam().component + "]}]}";
    SceneFileLoader loader(&store, "Bad.scene.json");
    auto roots = loader.LoadScene(text);
    ASSERT_EQ(roots.size(), 1u);
    ASSERT_EQ(loader.Errors().size(), 1u);
    const std::string& line = loader.Errors().front();
    EXPECT_NE(line.find("Bad.scene.json"), std::string::npos) << line;
    EXPECT_NE(line.find("'Thing'"), std::string::npos) << line;
    EXPECT_NE(line.find(GetParam().expected), std::string::npos) << line;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RenderComponentBadFieldTest,
    ::testing::Values(
        BadField{"FovNotANumber", R"({"type": "Camera", "_fieldOfView": "wide"})",
                 "component 'engine::Camera': field '_fieldOfView'"},
        BadField{"UnknownClearFlag", R"({"type": "Camera", "_clearFlags": "Skybox"})", "field '_clearFlags'"},
        BadField{"MaterialAsMesh", R"({"type": "MeshFilter", "_mesh": "Materials/RedBall"})",
                 "field '_mesh': no asset of the field's type at \"Materials/RedBall\""},
        BadField{"MeshAsMaterial", R"({"type": "MeshRenderer", "_material": "Meshes/Ball"})", "field '_material'"},
        BadField{"MissingSprite", R"({"type": "SpriteRenderer", "_sprite": "Sprites/None"})", "field '_sprite'"},
        BadField{"MisspeltLightField", R"({"type": "Light", "_colour": [1, 1, 1, 1]})", "field '_colour'"},
        BadField{"UnknownParticleShape", R"({"type": "ParticleSystem", "_shape": {"Shape": "Cube"}})", "field '_shape.Shape'"},
        BadField{"UnknownModuleField", R"({"type": "ParticleSystem", "_main": {"Lifetime": 1}})", "field '_main.Lifetime'"},
        BadField{"BareRenderer", R"({"type": "Renderer"})", "cannot be created"}),
    [](const ::testing::TestParamInfo<BadField>& i) { return i.param.label; });

TEST(RenderComponentFile, BadFieldLeavesTheRestOfTheComponentLoaded) {
    AssetStore store(FixtureRoot());
    LogCapture log;
    SceneFileLoader loader(&store, "Partial.scene.json");
    auto roots = loader.LoadScene(R"({"objects": [{"name": "Cam", "components": [
        {"type": "Camera", "_fieldOfView": "wide", "_depth": 4, "_cullingMask": 3}]}]})");
    ASSERT_EQ(roots.size(), 1u);
    EXPECT_EQ(loader.Errors().size(), 1u);
    auto* cam = roots[0]->GetComponent<Camera>();
    ASSERT_NE(cam, nullptr);
    // The faulty field keeps its default of 60. Depth and mask are written after it in the text,
    // so loading must go on past the error; mask 3 is layers 0 and 1.
    EXPECT_FLOAT_EQ(cam->FieldOfView(), 60.0f);
    EXPECT_FLOAT_EQ(cam->Depth(), 4.0f);
    EXPECT_EQ(cam->CullingMask(), 3u);
}

}  // namespace
