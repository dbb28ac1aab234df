#include "GLTestContext.h"
#include "engine/assets/Material.h"
#include "engine/assets/Mesh.h"
#include "engine/assets/Texture.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Screen.h"
#include "engine/render/SpriteRenderer.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

using namespace engine;

namespace {

constexpr int kW = 160, kH = 120;

// A camera five units in front of the origin, looking at it, on a small offscreen screen.
class RenderScene : public ::testing::Test {
protected:
    void SetUp() override {
        // The render system needs a current context when it is made, so this comes first. A fatal
        // failure in SetUp makes gtest skip the test body, so no test runs with a null renderer or
        // camera.
        ASSERT_NE(test::SharedGL(), nullptr);
        Screen::SetSize(kW, kH);
        renderer = &engine.AddSystem<RenderSystem>();
        ASSERT_TRUE(renderer->Valid());
        GameObject* cam = GameObject::Create("Camera");
        cam->SetTag("MainCamera");
        cam->GetTransform()->SetPosition({0, 0, -5});
        camera = cam->AddComponent<Camera>();
        // Opaque blue shares no colour channel with the red cubes, so object and background cannot
        // be confused.
        camera->SetBackgroundColor({0.0f, 0.0f, 1.0f, 1.0f});
        cube = Mesh::Cube();
        red = std::make_shared<Material>("Unlit/Color");
        red->SetColor("_Color", {1, 0, 0, 1});
    }
    // The screen size is static and outlives the fixture, so it is set to 750 x 1334 again for the
    // tests that follow.
    void TearDown() override { Screen::SetSize(750, 1334); }

    // All cubes use the fixture's one mesh. That lets those with the same material go into one
    // draw call, which the counting tests rely on.
    MeshRenderer* AddCube(const glm::vec3& pos, std::shared_ptr<Material> m, float scale = 1.0f) {
        GameObject* go = GameObject::Create("Cube");
        go->GetTransform()->SetPosition(pos);
        go->GetTransform()->SetLocalScale(glm::vec3(scale));
        go->AddComponent<MeshFilter>()->SetSharedMesh(cube);
        auto* r = go->AddComponent<MeshRenderer>();
        r->SetSharedMaterial(std::move(m));
        return r;
    }
    // Cuts the projected point down to whole pixels and drops its depth, so a point behind the
    // camera is not noticed. The result fits the camera's present position and target: call it
    // with both as they are for the capture. Pixels::At must count rows from the same edge as the
    // camera does.
    glm::ivec2 PixelOf(const glm::vec3& world) const {
        const glm::vec3 s = camera->WorldToScreenPoint(world);
        return {static_cast<int>(s.x), static_cast<int>(s.y)};
    }

    Engine engine;
    RenderSystem* renderer = nullptr;
    Camera* camera = nullptr;
    std::shared_ptr<Mesh> cube;
    std::shared_ptr<Material> red;
};

// Compares all four channels, alpha included. The default tolerance of 3 in 255 leaves room for
// rounding on different drivers.
bool Near(glm::u8vec4 a, glm::u8vec4 b, int tol = 3) {
    for (int i = 0; i < 4; ++i)
        if (std::abs(int(a[i]) - int(b[i])) > tol) return false;
    return true;
}

::testing::AssertionResult PixelIs(const Pixels& px, int x, int y, glm::u8vec4 want, int tol = 3) {
    const glm::u8vec4 got = px.At(x, y);
    // Returning an AssertionResult instead of a bool lets a failed EXPECT_TRUE print the colour
    // that was really there.
    if (Near(got, want, tol)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is (" << int(got.r) << ", " << int(got.g) << ", "
                                         << int(got.b) << ", " << int(got.a) << ")";
}

}  // namespace

TEST_F(RenderScene, RedCubeAtCentreOnBackground) {
    AddCube({0, 0, 0}, red);
    const Pixels px = renderer->CaptureScreen();
    ASSERT_EQ(px.Width, kW);
    ASSERT_EQ(px.Height, kH);
    EXPECT_TRUE(PixelIs(px, kW / 2, kH / 2, {255, 0, 0, 255}));
    EXPECT_TRUE(PixelIs(px, 2, 2, {0, 0, 255, 255}));
    EXPECT_TRUE(PixelIs(px, kW - 3, kH - 3, {0, 0, 255, 255}));
    // The front face spans -0.5..0.5 at distance 4.5: its edges fall where the camera says.
    const glm::ivec2 inside = PixelOf({0.45f, 0.45f, -0.5f});
    const glm::ivec2 outside = PixelOf({0.55f, 0.55f, -0.5f});
    // The edge lies at 0.5, between the samples at 0.45 and 0.55, so a face drawn about a tenth
    // too small or too large fails.
    EXPECT_TRUE(PixelIs(px, inside.x, inside.y, {255, 0, 0, 255}));
    EXPECT_TRUE(PixelIs(px, outside.x, outside.y, {0, 0, 255, 255}));
    EXPECT_EQ(renderer->LastFrameStats().DrawCalls, 1);
}

TEST_F(RenderScene, OffCentreObjectLandsWhereTheCameraProjectsIt) {
    camera->GetTransform()->SetPosition({1, 2, -6});
    camera->GetTransform()->SetEulerAngles({15, -10, 0});
    const glm::vec3 spot(1.2f, 0.9f, 0.5f);
    // The spot lies off the middle of the view both across and up, so an image flipped either way
    // would miss the predicted pixel.
    AddCube(spot, red, 0.2f);
    const Pixels px = renderer->CaptureScreen();
    const glm::ivec2 p = PixelOf(spot);
    EXPECT_TRUE(PixelIs(px, p.x, p.y, {255, 0, 0, 255}));
    // A cube of 0.2 units covers only a few pixels at this distance, so 15 pixels to the side or
    // down must show the background again.
    EXPECT_TRUE(PixelIs(px, p.x + 15, p.y, {0, 0, 255, 255}));
    EXPECT_TRUE(PixelIs(px, p.x, p.y - 15, {0, 0, 255, 255}));
}

TEST_F(RenderScene, SharedMeshAndMaterialDrawInOneCall) {
    for (int i = 0; i < 50; ++i) AddCube({-2.0f + 0.08f * i, 0, 0}, red, 0.05f);
    auto green = std::make_shared<Material>("Unlit/Color");
    green->SetColor("_Color", {0, 1, 0, 1});
    for (int i = 0; i < 30; ++i) AddCube({-1.0f + 0.08f * i, 1, 0}, green, 0.05f);
    renderer->CaptureScreen();
    // One call for each pair of mesh and material: 50 red and 30 green cubes make two calls and 50
    // + 30 = 80 instances.
    EXPECT_EQ(renderer->LastFrameStats().DrawCalls, 2);
    EXPECT_EQ(renderer->LastFrameStats().Instances, 80);
}

TEST_F(RenderScene, SharedMaterialChangeReachesEveryUserButAnInstanceStaysApart) {
    MeshRenderer* left = AddCube({-1.2f, 0, 0}, red, 0.8f);
    MeshRenderer* right = AddCube({1.2f, 0, 0}, red, 0.8f);
    red->SetColor("_Color", {0, 1, 0, 1});
    Pixels px = renderer->CaptureScreen();
    // A cube scaled to 0.8 has its front face at z = -0.4, so these are the middles of the two
    // front faces.
    const glm::ivec2 l = PixelOf({-1.2f, 0, -0.4f}), r = PixelOf({1.2f, 0, -0.4f});
    EXPECT_TRUE(PixelIs(px, l.x, l.y, {0, 255, 0, 255}));
    EXPECT_TRUE(PixelIs(px, r.x, r.y, {0, 255, 0, 255}));

    // GetMaterial() gives this renderer a copy of its own on first use, and from here on its
    // SharedMaterial() returns that copy. Calling it just to read a colour would break sharing and
    // batching.
    right->GetMaterial()->SetColor("_Color", {1, 1, 0, 1});
    EXPECT_TRUE(right->HasInstanceMaterial());
    EXPECT_NE(right->SharedMaterial(), red);
    px = renderer->CaptureScreen();
    EXPECT_TRUE(PixelIs(px, l.x, l.y, {0, 255, 0, 255}));
    EXPECT_TRUE(PixelIs(px, r.x, r.y, {255, 255, 0, 255}));
    EXPECT_EQ(renderer->LastFrameStats().DrawCalls, 2) << "an instance material is a batch of its own";
    EXPECT_EQ(red->MainColor(), Color(0, 1, 0, 1)) << "the shared material is untouched";
    (void)left;
}

TEST_F(RenderScene, LitBallIsBrighterOnTheLitSide) {
    auto white = std::make_shared<Material>("Standard");
    GameObject* ball = GameObject::Create("Ball");
    ball->GetTransform()->SetLocalScale(glm::vec3(3.0f));
    ball->AddComponent<MeshFilter>()->SetSharedMesh(Mesh::Sphere());
    ball->AddComponent<MeshRenderer>()->SetSharedMaterial(white);
    GameObject* sun = GameObject::Create("Sun");
    sun->GetTransform()->SetEulerAngles({0, 90, 0});  // shines along +x: the ball's left side is lit
    sun->AddComponent<Light>();
    const Pixels px = renderer->CaptureScreen();
    // The two points mirror each other about the view axis, so the camera treats them alike and
    // only the light can make them differ.
    const glm::ivec2 l = PixelOf({-1.0f, 0, -0.9f}), r = PixelOf({1.0f, 0, -0.9f});
    // Adding 60 turns the byte into an int, so a bright right side cannot wrap round past 255 and
    // pass by mistake.
    EXPECT_GT(px.At(l.x, l.y).r, px.At(r.x, r.y).r + 60);
    EXPECT_GT(px.At(r.x, r.y).r, 40) << "ambient light keeps the dark side readable";
}

TEST_F(RenderScene, BallCastsShadowOnBoardWhenTheLightAsksForIt) {
    camera->GetTransform()->SetPosition({0, 6, -0.01f});
    camera->GetTransform()->SetEulerAngles({90, 0, 0});  // straight down on the board
    auto grey = std::make_shared<Material>("Standard");
    GameObject* board = GameObject::Create("Board");
    board->AddComponent<MeshFilter>()->SetSharedMesh(Mesh::Plane(8, 8, 1));
    board->AddComponent<MeshRenderer>()->SetSharedMaterial(grey);
    // Uses the helper for position, scale and material, then replaces the cube mesh with a sphere
    // on the next line.
    MeshRenderer* ball = AddCube({0, 1, 0}, grey, 1.0f);
    ball->GetComponent<MeshFilter>()->SetSharedMesh(Mesh::Sphere());
    GameObject* sunObj = GameObject::Create("Sun");
    sunObj->GetTransform()->SetEulerAngles({45, 90, 0});  // down and toward +x: the shadow falls at +x
    Light* sun = sunObj->AddComponent<Light>();
    // The ball's centre is 1 above the board, so its shadow is centred 1 along +x; the camera sees
    // that spot beside the ball, not behind it.
    const glm::ivec2 s = PixelOf({1.0f, 0, 0}), open = PixelOf({-2.5f, 0, 0});

    // The first capture, with shadows still off, is the reference. The spot must match the open
    // board here, which also proves that the ball itself does not cover it.
    Pixels px = renderer->CaptureScreen();
    const int noShadow = px.At(s.x, s.y).r;
    EXPECT_NEAR(noShadow, px.At(open.x, open.y).r, 4);
    sun->SetShadows(true);
    px = renderer->CaptureScreen();
    EXPECT_LT(px.At(s.x, s.y).r, noShadow - 30) << "the spot under the ball darkens";
    EXPECT_NEAR(px.At(open.x, open.y).r, noShadow, 4) << "open board stays as it was";
    // Ball and board share a material but not a mesh, so they cannot go into one call in the
    // shadow pass either.
    EXPECT_EQ(renderer->LastFrameStats().ShadowDrawCalls, 2);
}

// The shadow map needs shape and pose only: balls of one mesh in two colours are one call there,
// and each still darkens the board beneath it. The list of calls names what each drew.
TEST_F(RenderScene, CastersOfOneMeshShareTheShadowCallWhateverTheirMaterial) {
    camera->GetTransform()->SetPosition({0, 6, -0.01f});
    camera->GetTransform()->SetEulerAngles({90, 0, 0});
    auto grey = std::make_shared<Material>("Standard");
    grey->SetName("Grey");
    GameObject* board = GameObject::Create("Board");
    board->AddComponent<MeshFilter>()->SetSharedMesh(Mesh::Plane(8, 8, 1));
    board->AddComponent<MeshRenderer>()->SetSharedMaterial(grey);
    auto sphere = Mesh::Sphere();
    sphere->SetName("Sphere");
    std::vector<glm::vec3> spots;
    for (int i = 0; i < 4; ++i) {
        auto m = std::make_shared<Material>("Standard");
        m->SetName("Kind" + std::to_string(i));
        m->SetColor("_Color", {0.2f * static_cast<float>(i + 1), 0.5f, 0.5f, 1});
        spots.push_back({-1.0f, 1.0f, -2.25f + 1.5f * static_cast<float>(i)});
        AddCube(spots.back(), m, 0.8f)->GetComponent<MeshFilter>()->SetSharedMesh(sphere);
    }
    GameObject* sunObj = GameObject::Create("Sun");
    sunObj->GetTransform()->SetEulerAngles({45, 90, 0});  // each shadow falls 1 along +x from its ball
    sunObj->AddComponent<Light>()->SetShadows(true);
    renderer->SetNameDrawCalls(true);
    const Pixels px = renderer->CaptureScreen();
    EXPECT_EQ(renderer->LastFrameStats().ShadowDrawCalls, 2) << "the board's plane, and every ball in one";
    EXPECT_EQ(renderer->LastFrameStats().DrawCalls, 2 + 5) << "in colour each material is still its own call";
    const std::vector<std::string>& calls = renderer->LastDrawCallNames();
    ASSERT_EQ(calls.size(), 7u);
    EXPECT_NE(std::find(calls.begin(), calls.end(), "shadow Sphere Kind0+Kind1+Kind2+Kind3 x4"), calls.end());
    EXPECT_NE(std::find(calls.begin(), calls.end(), "opaque Sphere Kind2 x1"), calls.end());
    const glm::ivec2 open = PixelOf({2.5f, 0.0f, 0.0f});
    for (const glm::vec3& s : spots) {
        const glm::ivec2 under = PixelOf({s.x + 1.0f, 0.0f, s.z});
        EXPECT_LT(px.At(under.x, under.y).r + 20, px.At(open.x, open.y).r) << "no shadow under the ball at x " << s.x;
    }
}

TEST_F(RenderScene, SpritesBlendAndFollowSortingOrder) {
    // Four texels of four bytes each, all 255: opaque white, so a sprite shows exactly its own
    // colour.
    auto texture = std::make_shared<Texture>(2, 2, std::vector<uint8_t>(16, 255));
    auto sprite = std::make_shared<Sprite>(texture);
    sprite->SetPixelsPerUnit(2.0f);  // one world unit square
    auto addSprite = [&](Color c, int order, float z) {
        GameObject* go = GameObject::Create("Sprite");
        go->GetTransform()->SetPosition({0, 0, z});
        auto* s = go->AddComponent<SpriteRenderer>();
        s->SetSprite(sprite);
        s->SetColor(c);
        s->SetSortingOrder(order);
        return s;
    };
    // The nearer one has the lower order, so the farther green one is drawn over it.
    addSprite({1, 0, 0, 1}, 0, -1.0f);
    SpriteRenderer* top = addSprite({0, 1, 0, 0.5f}, 1, 0.0f);
    Pixels px = renderer->CaptureScreen();
    // Half-transparent green over red gives 0.5 * 255, about 128, in both channels.
    EXPECT_TRUE(PixelIs(px, kW / 2, kH / 2, {128, 128, 0, 255}, 4));
    // Now the green sprite is drawn first and the opaque red one hides it. Their colours differ,
    // yet one call is enough, so colour must travel with the instance and not with the batch.
    top->SetSortingOrder(-1);
    px = renderer->CaptureScreen();
    EXPECT_TRUE(PixelIs(px, kW / 2, kH / 2, {255, 0, 0, 255}));
    EXPECT_EQ(renderer->LastFrameStats().DrawCalls, 1) << "neighbours with one material and texture share a call";
}

TEST_F(RenderScene, ParticlesShowWithTheirRendererMaterial) {
    GameObject* go = GameObject::Create("Stream");
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->Main().StartSpeed = 0.0f;
    ps->Main().StartSize = 2.0f;
    ps->Shape().Radius = 0.0f;
    // Without speed or radius the five particles lie on top of each other at the origin, the
    // middle of the screen. No time is simulated before the capture, so the running emission adds
    // none and the instance count is exactly five.
    ps->Emit(5);
    auto* pr = go->AddComponent<ParticleSystemRenderer>();
    auto yellow = std::make_shared<Material>("Particles/Alpha Blended");
    yellow->SetColor("_Color", {1, 1, 0, 1});
    pr->SetSharedMaterial(yellow);
    const Pixels px = renderer->CaptureScreen();
    const glm::u8vec4 c = px.At(kW / 2, kH / 2);
    // The material blends with the blue background, so the test asks for clearly yellow and not
    // for an exact colour.
    EXPECT_GT(c.r, 200);
    EXPECT_GT(c.g, 200);
    EXPECT_LT(c.b, 60);
    EXPECT_EQ(renderer->LastFrameStats().DrawCalls, 1);
    EXPECT_EQ(renderer->LastFrameStats().Instances, 5);
}

TEST_F(RenderScene, CamerasDrawInDepthOrderAndMasksPickLayers) {
    AddCube({0, 0, 0}, red);
    GameObject* over = GameObject::Create("Overlay");
    over->GetTransform()->SetPosition({0, 0, -5});
    Camera* overlay = over->AddComponent<Camera>();
    overlay->SetDepth(1.0f);
    overlay->SetClearFlags(CameraClearFlags::SolidColor);
    overlay->SetBackgroundColor({0, 1, 0, 1});
    overlay->SetCullingMask(1u << 5);  // nothing lives on layer 5
    Pixels px = renderer->CaptureScreen();
    EXPECT_TRUE(PixelIs(px, kW / 2, kH / 2, {0, 255, 0, 255})) << "the later camera clears over the first";
    // Now the overlay draws first, and the main camera then clears its green away and draws the
    // cube. Both cameras still count as drawn.
    overlay->SetDepth(-1.0f);
    px = renderer->CaptureScreen();
    EXPECT_TRUE(PixelIs(px, kW / 2, kH / 2, {255, 0, 0, 255}));
    EXPECT_EQ(renderer->LastFrameStats().Cameras, 2);
}

TEST_F(RenderScene, CaptureCameraReadsItsRectangleAndWritesPng) {
    AddCube({0, 0, 0}, red);
    // The rectangle starts at (75, 55), so pixel (5, 5) of the result is the screen's centre at
    // (80, 60).
    const Pixels part = renderer->CaptureCamera(*camera, kW / 2 - 5, kH / 2 - 5, 10, 10);
    ASSERT_EQ(part.Width, 10);
    ASSERT_EQ(part.Height, 10);
    EXPECT_TRUE(PixelIs(part, 5, 5, {255, 0, 0, 255}));
    // Must stay in scope until the file's size has been read, since the picture is written inside
    // it.
    const TempDir dir;
    const std::string path = (dir.Path() / "capture.png").string();
    EXPECT_TRUE(part.WritePng(path));
    EXPECT_GT(std::filesystem::file_size(path), 0u);
    EXPECT_EQ(camera->TargetTexture(), nullptr) << "the camera draws to the screen again";
}

TEST_F(RenderScene, DeactivatedRendererIsNotDrawn) {
    MeshRenderer* r = AddCube({0, 0, 0}, red);
    r->GetGameObject()->SetActive(false);
    Pixels px = renderer->CaptureScreen();
    EXPECT_TRUE(PixelIs(px, kW / 2, kH / 2, {0, 0, 255, 255}));
    // Activated again first, so that the second capture tests the disabled component alone.
    r->GetGameObject()->SetActive(true);
    r->SetEnabled(false);
    px = renderer->CaptureScreen();
    EXPECT_TRUE(PixelIs(px, kW / 2, kH / 2, {0, 0, 255, 255}));
    EXPECT_EQ(renderer->LastFrameStats().DrawCalls, 0);
}

TEST_F(RenderScene, CameraWithATargetDrawsIntoItWithItsShape) {
    AddCube({0, 0, 0}, red);
    // A wide target unlike the screen: the camera measures its view by the target while it has one.
    auto target = std::make_shared<RenderTarget>(90, 30);
    ASSERT_TRUE(target->Valid());
    camera->SetTargetTexture(target);
    ASSERT_EQ(camera->PixelWidth(), 90);
    // This capture also draws the camera into its target, so it must come before target->Read().
    // The screen is still cleared to opaque black although no camera draws on it.
    const Pixels screen = renderer->CaptureScreen();
    EXPECT_TRUE(PixelIs(screen, kW / 2, kH / 2, {0, 0, 0, 255})) << "no camera is left drawing on the screen";
    const Pixels px = target->Read();
    ASSERT_EQ(px.Width, 90);
    ASSERT_EQ(px.Height, 30);
    EXPECT_TRUE(PixelIs(px, 45, 15, {255, 0, 0, 255}));
    EXPECT_TRUE(PixelIs(px, 2, 2, {0, 0, 255, 255}));
    // PixelOf() now answers in the target's 90 x 30 pixels, because the target is still set; after
    // the reset below, these points would be measured against the screen.
    const glm::ivec2 inside = PixelOf({0.45f, 0.45f, -0.5f});
    const glm::ivec2 outside = PixelOf({0.55f, 0.0f, -0.5f});
    EXPECT_TRUE(PixelIs(px, inside.x, inside.y, {255, 0, 0, 255}));
    EXPECT_TRUE(PixelIs(px, outside.x, outside.y, {0, 0, 255, 255}));
    camera->SetTargetTexture(nullptr);
}

TEST_F(RenderScene, MainTextureIsTintedByTheColour) {
    std::vector<uint8_t> cyan;
    for (int i = 0; i < 4; ++i) cyan.insert(cyan.end(), {0, 255, 255, 255});
    auto tinted = std::make_shared<Material>("Unlit/Texture");
    tinted->SetTexture("_MainTex", std::make_shared<Texture>(2, 2, cyan));
    tinted->SetColor("_Color", {1, 1, 0.5f, 1});
    AddCube({0, 0, 0}, tinted);
    const Pixels px = renderer->CaptureScreen();
    // Texture and colour are multiplied channel by channel: (0, 1, 1) times (1, 1, 0.5) is (0, 1,
    // 0.5), and half of 255 rounds to 128.
    EXPECT_TRUE(PixelIs(px, kW / 2, kH / 2, {0, 255, 128, 255}));
}

// A patch with a pattern material repeats its texture at a fixed number of tiles per unit of its
// own size, whatever size the patch is; without one the texture spans the face once.
TEST_F(RenderScene, PatternMaterialTilesPerUnitOfTheObjectsSize) {
    std::vector<uint8_t> halves;  // 8 x 1: black left half, white right half
    for (int i = 0; i < 8; ++i)
        halves.insert(halves.end(), {uint8_t(i < 4 ? 0 : 255), uint8_t(i < 4 ? 0 : 255), uint8_t(i < 4 ? 0 : 255), 255});
    const auto texture = std::make_shared<Texture>(8, 1, halves);
    auto pattern = std::make_shared<Material>("Unlit/Texture");
    pattern->SetTexture("_MainTex", texture);
    pattern->SetFloat("_PatternScale", 1.0f);
    auto plain = std::make_shared<Material>("Unlit/Texture");
    plain->SetTexture("_MainTex", texture);

    // Cubes turned so that their top faces the camera; 2 and 4 units wide.
    auto patch = [&](glm::vec3 pos, float width, std::shared_ptr<Material> m) {
        MeshRenderer* r = AddCube(pos, std::move(m));
        r->GetTransform()->SetLocalScale({width, 0.2f, 0.6f});
        r->GetTransform()->SetEulerAngles({-90.0f, 0.0f, 0.0f});
    };
    patch({0.0f, 1.0f, 0.0f}, 4.0f, pattern);
    patch({0.0f, 0.0f, 0.0f}, 2.0f, pattern);
    patch({0.0f, -1.0f, 0.0f}, 2.0f, plain);
    const Pixels px = renderer->CaptureScreen();
    auto lum = [&](float x, float y) { return int(px.At(PixelOf({x, y, -0.1f}).x, PixelOf({x, y, -0.1f}).y).r); };

    for (float y : {1.0f, 0.0f}) {
        const int a = lum(-0.75f, y), b = lum(-0.25f, y), c = lum(0.25f, y), d = lum(0.75f, y);
        EXPECT_GT(std::abs(a - b), 200) << "row " << y;
        EXPECT_LT(std::abs(a - c), 30) << "row " << y;
        EXPECT_LT(std::abs(b - d), 30) << "row " << y;
    }
    // The wider patch keeps the same period.
    EXPECT_LT(std::abs(lum(-1.75f, 1.0f) - lum(0.25f, 1.0f)), 30);
    // The plain material spans the face once (the cube's top runs its texture across the face's
    // short side): the same along the face, one dark and one light half across it.
    EXPECT_LT(std::abs(lum(-0.75f, -1.15f) - lum(0.75f, -1.15f)), 30);
    EXPECT_GT(std::abs(lum(0.0f, -1.15f) - lum(0.0f, -0.85f)), 200);
}
