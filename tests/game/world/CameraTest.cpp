#include "game/world/CameraAdaptation.h"
#include "game/world/CameraMgr.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <cmath>

namespace {

struct ScreenCase {
    int width, height;
    float fieldOfView;
};

class CameraAdaptationTest : public ::testing::TestWithParam<ScreenCase> {
protected:
    void TearDown() override { engine::Screen::SetSize(750, 1334); }
    engine::Engine engine;
};

TEST_P(CameraAdaptationTest, NarrowScreensWidenTheViewLinearly) {
    engine::Screen::SetSize(GetParam().width, GetParam().height);
    auto* go = engine::GameObject::Create("Main Camera");
    go->SetTag("MainCamera");
    auto* camera = go->AddComponent<engine::Camera>();
    auto* adapt = go->AddComponent<CameraAdaptation>();
    // No frame has run yet, so the angle must already be applied when AddComponent returns.
    EXPECT_NEAR(adapt->TargetFieldView(), GetParam().fieldOfView, 0.01f);
    EXPECT_NEAR(camera->FieldOfView(), GetParam().fieldOfView, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Screens, CameraAdaptationTest,
                         ::testing::Values(ScreenCase{750, 1334, 60.0f}, ScreenCase{768, 1024, 60.0f},
                                           ScreenCase{1440, 2560, 60.0f},
                                           // 60 × (750 / 1334) / (1080 / 2340)
                                           ScreenCase{1080, 2340, 73.0885f}, ScreenCase{1125, 2436, 73.0427f},
                                           // At least as wide as tall: the board takes the height, at 46 degrees...
                                           ScreenCase{1334, 750, 46.0f}, ScreenCase{900, 700, 46.0f},
                                           // ...unless that leaves less than 250 design units beside it.
                                           ScreenCase{1000, 1000, 48.1227f}));

// A window resized (or taken to fullscreen and back) gets the angle of its new shape at the next
// frame, and the win show's target moves back by as much as the view narrows, and forward again.
TEST(CameraAdaptationResize, TheViewFollowsTheScreenThroughSizeChanges) {
    engine::Engine engine;
    engine::Screen::SetSize(750, 1334);
    auto* go = engine::GameObject::Create("Main Camera");
    go->SetTag("MainCamera");
    auto* camera = go->AddComponent<engine::Camera>();
    engine::GameObject* target = engine::GameObject::Create("ShowTarget", go->GetTransform());
    target->GetTransform()->SetLocalPosition({0, 0, 7.5f});
    auto* adapt = go->AddComponent<CameraAdaptation>();
    adapt->SetShowTarget(target->GetTransform());
    engine.Frame(1.0 / 60.0);
    EXPECT_NEAR(camera->FieldOfView(), 60.0f, 0.01f);

    struct Step {
        int w, h;
        float fieldOfView, targetZ;
    };
    // 7.5 × tan 30° / tan 23°, and back.
    for (Step s : {Step{1334, 750, 46.0f, 10.2011f}, Step{1080, 2340, 73.0885f, 7.5f}, Step{750, 1334, 60.0f, 7.5f}}) {
        engine::Screen::SetSize(s.w, s.h);
        engine.Frame(1.0 / 60.0);
        EXPECT_NEAR(camera->FieldOfView(), s.fieldOfView, 0.01f) << s.w << "x" << s.h;
        EXPECT_NEAR(target->GetTransform()->LocalPosition().z, s.targetZ, 0.001f) << s.w << "x" << s.h;
    }
    engine::Screen::SetSize(750, 1334);
}

TEST(CameraAdaptationOrder, ACameraAddedAfterTheComponentIsAdjustedByTheFirstFrame) {
    engine::Engine engine;
    engine::Screen::SetSize(1080, 2340);
    auto* go = engine::GameObject::Create("Main Camera");
    go->SetTag("MainCamera");
    go->AddComponent<CameraAdaptation>();
    auto* camera = go->AddComponent<engine::Camera>();
    engine.Frame(1.0 / 60.0);
    EXPECT_NEAR(camera->FieldOfView(), 73.0885f, 0.01f);
    engine::Screen::SetSize(750, 1334);
}

class CameraMgrTest : public ::testing::Test {
protected:
    void SetUp() override {
        cameraObject = engine::GameObject::Create("Main Camera");
        cameraObject->GetTransform()->SetPosition(origin);
        cameraObject->GetTransform()->SetEulerAngles({30, 0, 0});
        mgr = cameraObject->AddComponent<CameraMgr>();
    }
    glm::vec3 Position() const { return cameraObject->GetTransform()->Position(); }
    void RunSeconds(double s) {
        for (int i = 0; i < static_cast<int>(std::lround(s * 60.0)); ++i) engine.Frame(1.0 / 60.0);
    }

    engine::Engine engine;
    const glm::vec3 origin{0.0f, 6.0f, -8.0f};
    engine::GameObject* cameraObject = nullptr;
    CameraMgr* mgr = nullptr;
};

TEST_F(CameraMgrTest, FadeInPullsBackAlongTheViewAndResetPosReturnsExactly) {
    EXPECT_EQ(mgr->CameraOriginPos(), origin);
    glm::vec3 forward = cameraObject->GetTransform()->Forward();
    mgr->FadeIn(1.5f, 0.5f);
    EXPECT_EQ(Position(), origin) << "nothing moves before the tween phase";
    RunSeconds(0.25);
    EXPECT_NEAR(glm::distance(Position(), origin - forward * 0.75f), 0.0f, 1e-3f) << "linear: half way at half time";
    // 15 + 21 frames make 0.6 s, past the 0.5 s tween, so the move must end exactly at its full
    // distance.
    RunSeconds(0.35);
    EXPECT_NEAR(glm::distance(Position(), origin - forward * 1.5f), 0.0f, 1e-4f);

    mgr->ResetPos();
    EXPECT_EQ(Position(), origin);
    RunSeconds(0.1);
    EXPECT_EQ(Position(), origin);
}

TEST_F(CameraMgrTest, ResetPosDoesNotStopAMoveStillRunning) {
    mgr->FadeIn(1.5f, 0.5f);
    RunSeconds(0.1);
    mgr->ResetPos();
    EXPECT_EQ(Position(), origin);
    // The tween overwrites the reset position on its next step and still ends 1.5 behind the
    // origin.
    RunSeconds(0.5);
    EXPECT_NEAR(glm::distance(Position(), origin - cameraObject->GetTransform()->Forward() * 1.5f), 0.0f, 1e-4f);
}

TEST_F(CameraMgrTest, TheOriginIsWhereTheCameraStoodAtCreation) {
    cameraObject->GetTransform()->SetPosition({1, 2, 3});
    mgr->FadeIn(2.0f, 0.1f);
    RunSeconds(0.2);
    mgr->ResetPos();
    EXPECT_EQ(Position(), origin);
}

}  // namespace
