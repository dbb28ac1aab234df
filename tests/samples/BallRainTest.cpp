// The sample ball rain: pacing, materials handed out in turn, and the sandbox scene it drives.
#include "engine/assets/AssetStore.h"
#include "engine/assets/AssetSystem.h"
#include "engine/assets/Material.h"
#include "engine/assets/Template.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "samples/BallRain.h"
#include "support/SourceTree.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Looks at root objects only and needs the exact name, so callers pass the "(Clone)" suffix that
// spawned copies carry.
std::vector<GameObject*> Clones(Scene& scene, const std::string& name) {
    std::vector<GameObject*> out;
    for (GameObject* g : scene.GetRootGameObjects())
        if (g->Name() == name) out.push_back(g);
    return out;
}

std::shared_ptr<Template> DrawnTemplate() {
    // Detached, so the template's own object is not in the scene and never adds to the clone
    // counts.
    auto root = GameObject::CreateDetached("Bead");
    root->AddComponent<MeshFilter>();
    root->AddComponent<MeshRenderer>()->SetSharedMaterial(std::make_shared<Material>("Lit"));
    return std::make_shared<Template>(std::move(root));
}

struct Pace {
    const char* label;
    float perSecond;
    int count;
    int frames;
    int expected;
};

class BallRainPaceTest : public ::testing::TestWithParam<Pace> {};

// The expected number is the smaller of the count and rate × frames / 60: 60 a second over 30
// frames gives 30, while 600 a second would give 300 and is held at 40. A rate of 0 means no
// pacing, so all 25 appear in the first frame.
TEST_P(BallRainPaceTest, SpawnsAtItsRateUpToItsCount) {
    Engine engine;
    auto tmpl = DrawnTemplate();
    auto* rain = GameObject::Create("Rain")->AddComponent<BallRain>();
    rain->SetBall(tmpl);
    rain->SetCount(GetParam().count);
    rain->SetPerSecond(GetParam().perSecond);
    for (int i = 0; i < GetParam().frames; ++i) engine.Frame(kFrame);
    EXPECT_EQ(rain->Spawned(), GetParam().expected);
    // Counts the objects in the scene as well, so the component's own counter cannot be right by
    // itself.
    EXPECT_EQ(Clones(*engine.Scenes().GetActiveScene(), "Bead(Clone)").size(), static_cast<size_t>(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(Cases, BallRainPaceTest,
                         ::testing::Values(Pace{"AllAtOnce", 0.0f, 25, 1, 25},
                                           Pace{"SixtyASecondForHalfASecond", 60.0f, 100, 30, 30},
                                           Pace{"StopsAtTheCount", 600.0f, 40, 30, 40},
                                           Pace{"NothingToMake", 100.0f, 0, 10, 0}),
                         [](const ::testing::TestParamInfo<Pace>& i) { return i.param.label; });

TEST(BallRain, HandsOutSharedMaterialsInTurnWithinTheArea) {
    Engine engine;
    auto tmpl = DrawnTemplate();
    std::vector<std::shared_ptr<Material>> mats = {std::make_shared<Material>("Lit"), std::make_shared<Material>("Lit"),
                                                   std::make_shared<Material>("Lit")};
    GameObject* go = GameObject::Create("Rain");
    // Away from zero on all three axes, so the bounds below hold only if balls are placed relative
    // to this object.
    go->GetTransform()->SetLocalPosition({10, 5, -2});
    auto* rain = go->AddComponent<BallRain>();
    rain->SetBall(tmpl);
    rain->SetMaterials(mats);
    rain->SetCount(30);
    rain->SetPerSecond(0.0f);
    rain->SetArea({1.0f, 2.0f});
    rain->SetSpread(0.5f);
    // One frame is enough at rate 0. The template has no rigidbody, so nothing falls and the
    // positions read below are the spawn positions.
    engine.Frame(kFrame);
    std::map<Material*, int> uses;
    for (GameObject* b : Clones(*engine.Scenes().GetActiveScene(), "Bead(Clone)")) {
        auto* r = b->GetComponent<MeshRenderer>();
        ASSERT_NE(r, nullptr);
        // A private copy of a material would have its own address and spoil the count by pointer
        // on the next line.
        EXPECT_FALSE(r->HasInstanceMaterial());
        ++uses[r->SharedMaterial().get()];
        const glm::vec3 p = b->GetTransform()->Position();
        // The area holds half extents: 1 gives x from 9 to 11, and 2 gives z from -4 to 0. The
        // spread only adds height, so y runs from 5 to 5.5.
        EXPECT_LE(std::abs(p.x - 10.0f), 1.0f);
        EXPECT_LE(std::abs(p.z + 2.0f), 2.0f);
        EXPECT_GE(p.y, 5.0f);
        EXPECT_LE(p.y, 5.5f);
    }
    // Must come before the loop below, since indexing the map with an unused material would insert
    // an entry and raise the size.
    EXPECT_EQ(uses.size(), 3u);
    // 30 balls over three materials in turn make 10 each; a random choice would rarely come out
    // even.
    for (auto& m : mats) EXPECT_EQ(uses[m.get()], 10);
    EXPECT_NE(tmpl->Root()->GetComponent<MeshRenderer>()->SharedMaterial(), mats[0]) << "the template stays as it was";
}

TEST(BallRain, WithoutATemplateItWarnsOnceAndMakesNothing) {
    Engine engine;
    LogCapture log;
    auto* rain = GameObject::Create("Rain")->AddComponent<BallRain>();
    // Several frames, because a warning repeated per frame would give five instead of one.
    for (int i = 0; i < 5; ++i) engine.Frame(kFrame);
    EXPECT_EQ(rain->Spawned(), 0);
    int warnings = 0;
    for (const auto& e : log.Entries())
        if (e.level == LogLevel::Warning && e.text.find("no ball template") != std::string::npos) ++warnings;
    EXPECT_EQ(warnings, 1);
}

// The shipped sandbox: its 1,000 balls land on the board, a quarter in each of the four materials.
TEST(SandboxScene, RainsAThousandBallsOntoTheBoard) {
    // Declared before the engine and therefore destroyed after it, so the asset system has its
    // store for the engine's whole life.
    AssetStore store(SourceTreeFile("assets").string());
    Engine engine;
    engine.AddSystem<AssetSystem>(engine, store);
    LogCapture log;
    engine.Scenes().LoadSceneAsync("Sandbox", LoadSceneMode::Single);
    // Five seconds of game time have to cover the asynchronous load, the spawning and the fall
    // onto the board.
    for (int i = 0; i < 300; ++i) engine.Frame(kFrame);
    for (const auto& e : log.Entries()) EXPECT_NE(e.level, LogLevel::Error) << e.text;

    ASSERT_NE(Camera::Main(), nullptr);
    ASSERT_NE(Light::Sun(), nullptr);
    EXPECT_TRUE(Light::Sun()->Shadows());
    // Fetched only after the frames have run, because a Single load replaces the active scene.
    Scene& scene = *engine.Scenes().GetActiveScene();
    auto balls = Clones(scene, "Ball(Clone)");
    ASSERT_EQ(balls.size(), 1000u);
    std::map<std::string, int> byMaterial;
    int inTray = 0;
    for (GameObject* b : balls) {
        auto* r = b->GetComponent<MeshRenderer>();
        ASSERT_NE(r, nullptr);
        ASSERT_NE(r->SharedMaterial(), nullptr);
        // Grouped by asset path, which also names the material in a failure message.
        ++byMaterial[r->SharedMaterial()->Path()];
        const glm::vec3 p = b->GetTransform()->Position();
        // Inside the tray's outer walls and resting no higher than a ball on top of a wall: none fell off.
        if (std::abs(p.x) < 3.8f && std::abs(p.z) < 5.3f && p.y > 0.0f && p.y < 2.0f) ++inTray;
        else ADD_FAILURE() << "a ball off the board at " << p.x << ", " << p.y << ", " << p.z;
    }
    EXPECT_EQ(byMaterial.size(), 4u);
    // 1,000 balls handed four materials in turn give 250 each.
    for (auto& [path, n] : byMaterial) EXPECT_EQ(n, 250) << path;
    EXPECT_EQ(inTray, 1000);
    auto* physics = engine.GetSystem<PhysicsWorld>();
    ASSERT_NE(physics, nullptr);
    // Also shows that the balls share the world with nothing but the board: 1000 + 5.
    EXPECT_EQ(physics->BodyCount(), 1005);  // the balls and the board's five parts
}

}  // namespace
