#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/MathUtil.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"

#include <gtest/gtest.h>
#include <glm/gtc/constants.hpp>

#include <cmath>

using namespace engine;

namespace {

// A 750x1334 portrait screen and one 60 degree camera, as the game's design layout has it.
class CameraFixture : public ::testing::Test {
protected:
    void SetUp() override {
        Screen::SetSize(750, 1334);
        GameObject* go = GameObject::Create("Main Camera");
        go->SetTag("MainCamera");
        camera = go->AddComponent<Camera>();
        camera->SetFieldOfView(60.0f);
    }
    // One test switches to 1080x2340; putting the size back keeps that from reaching tests outside
    // this fixture.
    void TearDown() override { Screen::SetSize(750, 1334); }

    // Removes the part of d that runs along the ray and measures what is left, which needs a
    // direction of length 1. It treats the ray as a whole line, so a point behind the origin can
    // also give 0.
    float DistanceToRay(const Ray& r, const glm::vec3& p) {
        const glm::vec3 d = p - r.origin;
        return glm::length(d - r.direction * glm::dot(d, r.direction));
    }

    // A member, so it exists before SetUp creates the camera object and is still there during
    // TearDown.
    Engine engine;
    Camera* camera = nullptr;
};

void ExpectNear(const glm::vec3& a, const glm::vec3& b, float tol) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

}  // namespace

// Screen x and y are pixels from the bottom left and z is the distance along the view, not a depth
// buffer value. The field of view is vertical: at distance 10 the half height is 10 * tan(30) =
// 5.77 and the half width 5.77 * 750 / 1334 = 3.25.
TEST_F(CameraFixture, KnownValuesOnPortraitScreen) {
    const float tan30 = std::tan(glm::radians(30.0f));
    const float aspect = 750.0f / 1334.0f;
    ExpectNear(camera->WorldToScreenPoint({0, 0, 10}), {375.0f, 667.0f, 10.0f}, 1e-3f);
    // The top edge of the view at distance 10 is 10 * tan(30) up; the right edge that times the aspect.
    ExpectNear(camera->WorldToScreenPoint({0, 10 * tan30, 10}), {375.0f, 1334.0f, 10.0f}, 1e-2f);
    ExpectNear(camera->WorldToScreenPoint({10 * tan30 * aspect, 0, 10}), {750.0f, 667.0f, 10.0f}, 1e-2f);
    ExpectNear(camera->WorldToScreenPoint({-10 * tan30 * aspect, -10 * tan30, 10}), {0.0f, 0.0f, 10.0f}, 1e-2f);
    ExpectNear(camera->WorldToViewportPoint({0, 0, 3}), {0.5f, 0.5f, 3.0f}, 1e-5f);
    ExpectNear(camera->ScreenToWorldPoint({750, 1334, 10}), {10 * tan30 * aspect, 10 * tan30, 10}, 1e-3f);
    ExpectNear(camera->ViewportToWorldPoint({0.5f, 1.0f, 2.0f}), {0, 2 * tan30, 2}, 1e-4f);
    EXPECT_FLOAT_EQ(camera->Aspect(), aspect);
}

TEST_F(CameraFixture, ScreenCentreRayRunsAlongForwardFromNearPlane) {
    camera->GetTransform()->SetPosition({1, 2, 3});
    camera->GetTransform()->SetEulerAngles({30, 45, 0});
    const Ray r = camera->ScreenPointToRay({375, 667, 0});
    ExpectNear(r.direction, camera->GetTransform()->Forward(), 1e-4f);
    // The ray starts on the near plane, not at the camera's position.
    ExpectNear(r.origin, glm::vec3(1, 2, 3) + camera->GetTransform()->Forward() * camera->NearClipPlane(), 1e-4f);
}

struct Pose {
    glm::vec3 position;
    glm::vec3 euler;
    glm::vec3 world;
};

// WithParamInterface adds the parameter to the existing fixture, which already derives from Test.
class CameraRoundTrip : public CameraFixture, public ::testing::WithParamInterface<Pose> {};

TEST_P(CameraRoundTrip, WorldToScreenAndBack) {
    const Pose& pose = GetParam();
    camera->GetTransform()->SetPosition(pose.position);
    camera->GetTransform()->SetEulerAngles(pose.euler);
    const glm::vec3 screen = camera->WorldToScreenPoint(pose.world);
    EXPECT_GT(screen.z, 0.0f) << "the point is in front of the camera";
    ExpectNear(camera->ScreenToWorldPoint(screen), pose.world, 1e-3f);
    const Ray ray = camera->ScreenPointToRay(screen);
    EXPECT_LT(DistanceToRay(ray, pose.world), 1e-3f);
    // Needed beside the distance check, which would also pass for a ray pointing the opposite way.
    EXPECT_GT(glm::dot(pose.world - ray.origin, ray.direction), 0.0f) << "the ray points toward the point";
    const glm::vec3 vp = camera->WorldToViewportPoint(pose.world);
    ExpectNear(camera->ViewportToScreenPoint(vp), screen, 1e-3f);
    ExpectNear(camera->ViewportToWorldPoint(vp), pose.world, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Poses, CameraRoundTrip,
                         ::testing::Values(Pose{{0, 0, 0}, {0, 0, 0}, {1.5f, -2.0f, 8.0f}},
                                           Pose{{0, 10, -6}, {55, 0, 0}, {0.3f, 0.0f, 0.4f}},     // looking down on a board
                                           Pose{{2, 1, -3}, {10, 200, 15}, {1.0f, 0.5f, -7.0f}},  // turned round, rolled
                                           Pose{{0, 0, 0}, {0, 0, 0}, {-0.5f, 0.7f, 0.31f}}));    // just past the near plane

// A point 2 up at distance 10 lands near y = 667 + 667 * 2 / 5.77 = 898 at 60 degrees, and near
// 847 at 73.1 degrees: closer to the centre at 667 but still above it.
TEST_F(CameraFixture, WiderFieldOfViewMovesPointsTowardTheCentre) {
    const float y60 = camera->WorldToScreenPoint({0, 2, 10}).y;
    camera->SetFieldOfView(73.1f);
    const float y73 = camera->WorldToScreenPoint({0, 2, 10}).y;
    EXPECT_GT(y60, y73);
    EXPECT_GT(y73, 667.0f);
}

TEST_F(CameraFixture, OrthographicKeepsSizeWithDistance) {
    camera->SetOrthographic(true);
    // The size is half the view's height, so y = 5 is the top edge at distance 1 and at distance
    // 50.
    camera->SetOrthographicSize(5.0f);
    ExpectNear(camera->WorldToScreenPoint({0, 5, 1}), {375, 1334, 1}, 1e-2f);
    ExpectNear(camera->WorldToScreenPoint({0, 5, 50}), {375, 1334, 50}, 1e-2f);
    // Even from a corner pixel the ray runs parallel to the view direction, where a perspective
    // ray would lean outward.
    const Ray r = camera->ScreenPointToRay({0, 0, 0});
    ExpectNear(r.direction, {0, 0, 1}, 1e-5f);
}

TEST_F(CameraFixture, MainIsTheEnabledCameraTaggedMainCamera) {
    GameObject* other = GameObject::Create("Other");
    other->AddComponent<Camera>();
    // The second camera is enabled but has no tag yet, so it must not be chosen.
    EXPECT_EQ(Camera::Main(), camera);
    camera->SetEnabled(false);
    EXPECT_EQ(Camera::Main(), nullptr);
    camera->SetEnabled(true);
    EXPECT_EQ(Camera::Main(), camera);
    // The camera component stays enabled here; an inactive object alone is enough to rule it out.
    camera->GetGameObject()->SetActive(false);
    EXPECT_EQ(Camera::Main(), nullptr);
    other->SetTag("MainCamera");
    EXPECT_EQ(Camera::Main(), other->GetComponent<Camera>());
    // Destroys at once, so the lookup can be checked without running a frame. The first camera is
    // still inactive, which leaves none.
    DestroyImmediate(other);
    EXPECT_EQ(Camera::Main(), nullptr);
}

// The camera was made while the screen was 750 wide, so a centre at 1080 / 2 = 540 shows that it
// follows the current size.
TEST_F(CameraFixture, ScreenSizeComesFromTheScreen) {
    Screen::SetSize(1080, 2340);
    EXPECT_EQ(camera->PixelWidth(), 1080);
    EXPECT_EQ(camera->PixelHeight(), 2340);
    EXPECT_NEAR(camera->WorldToScreenPoint({0, 0, 5}).x, 540.0f, 1e-3f);
}
