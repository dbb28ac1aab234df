#include "game/helpers/HelperFunc.h"

#include "engine/assets/Material.h"
#include "engine/assets/Mesh.h"
#include "engine/assets/Texture.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/GLTestContext.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"

#include <gtest/gtest.h>

#include <any>

namespace {

using engine::GameObject;

// The RGBA of a texture's pixel (rows from the bottom).
glm::ivec4 At(const engine::Texture& t, int x, int y) {
    const uint8_t* p = &t.Pixels()[static_cast<size_t>(y * t.Width() + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

TEST(CaptureTest, CamerasArePhotographedIntoTextures) {
    ASSERT_NE(engine::test::SharedGL(), nullptr);
    engine::Engine engine;
    // The screen size is global state. It is made to match the captured rectangle here and set to
    // 750 by 1334 at the end for the tests that follow.
    engine::Screen::SetSize(80, 60);
    auto& renderer = engine.AddSystem<engine::RenderSystem>();
    ASSERT_TRUE(renderer.Valid());

    GameObject* back = GameObject::Create("Back");
    back->GetTransform()->SetPosition({0, 0, -5});
    auto* backCam = back->AddComponent<engine::Camera>();
    backCam->SetBackgroundColor({0, 0, 1, 1});
    GameObject* front = GameObject::Create("Front");
    front->GetTransform()->SetPosition({0, 0, -5});
    auto* frontCam = front->AddComponent<engine::Camera>();
    // Clearing depth alone keeps the back camera's colour where the front camera draws nothing; a
    // colour clear would paint over the blue.
    frontCam->SetClearFlags(engine::CameraClearFlags::DepthOnly);
    GameObject* cube = GameObject::Create("Cube");
    cube->AddComponent<engine::MeshFilter>()->SetSharedMesh(engine::Mesh::Cube());
    auto red = std::make_shared<engine::Material>("Unlit/Color");
    red->SetColor("_Color", {1, 0, 0, 1});
    cube->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(red);

    // The back camera's blue, with the front camera's red cube over it.
    auto both = HelperFunc::CaptureCamera(frontCam, backCam, {0, 0, 80, 60});
    ASSERT_NE(both, nullptr);
    EXPECT_EQ(both->Width(), 80);
    EXPECT_EQ(At(*both, 40, 30), glm::ivec4(255, 0, 0, 255));
    EXPECT_EQ(At(*both, 2, 2), glm::ivec4(0, 0, 255, 255));

    // A corner of the screen through one camera, whose object is off again afterwards.
    back->SetActive(false);
    // The inactive camera still has to render, and the capture must leave its object inactive
    // again. This corner lies clear of the cube, so it shows background blue.
    auto corner = HelperFunc::CaptureScreen(backCam, {0, 0, 10, 8});
    ASSERT_NE(corner, nullptr);
    EXPECT_EQ(corner->Width(), 10);
    EXPECT_EQ(corner->Height(), 8);
    EXPECT_EQ(At(*corner, 5, 4), glm::ivec4(0, 0, 255, 255));
    EXPECT_FALSE(back->ActiveSelf());
    engine::Screen::SetSize(750, 1334);
}

TEST(CaptureTest, WithoutARendererNothingIsCaptured) {
    engine::Engine engine;
    auto* cam = GameObject::Create("Cam")->AddComponent<engine::Camera>();
    engine::LogCapture log;
    EXPECT_EQ(HelperFunc::CaptureScreen(cam, {0, 0, 4, 4}), nullptr);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1u);
    // The values arrive as std::any holding a std::string; any_cast needs that exact type and
    // throws for another.
    auto objects = HelperFunc::ToObjects({{"a", "1"}});
    EXPECT_EQ(std::any_cast<std::string>(objects.at("a")), "1");
}

}  // namespace
