// The window host on SDL's offscreen video driver (asked for by name, so no display is needed) and
// SDL's dummy sound driver: the focus, fullscreen and close events it is sent are its real ones.
#include "OffscreenWindow.h"
#include "engine/platform/WindowHost.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIRenderer.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

using namespace engine;

namespace {

void PushWindowEvent(Uint8 event) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    SDL_PushEvent(&e);
}

void PushKey(SDL_Keycode key, Uint16 mod = KMOD_NONE) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    e.key.keysym.mod = mod;
    SDL_PushEvent(&e);
}

class WindowHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        host = OpenOffscreenWindow({}, 300, 500);
        if (!host) GTEST_SKIP() << "no offscreen GL window on this machine";
    }
    void TearDown() override { CloseOffscreenWindow(host); }
    std::unique_ptr<WindowHost> host;
};

}  // namespace

TEST_F(WindowHostTest, TheDrawableIsTheScreenTheGameSees) {
    EXPECT_EQ(host->DrawableWidth(), 300);
    EXPECT_EQ(host->DrawableHeight(), 500);
    EXPECT_EQ(Screen::Width(), host->DrawableWidth());
    EXPECT_EQ(Screen::Height(), host->DrawableHeight());
}

TEST_F(WindowHostTest, LosingTheFocusHoldsFramesAndSoundUntilItComesBack) {
    host->Step();
    host->Step();
    ASSERT_EQ(host->FramesRun(), 2);
    const uint64_t frames = Time::FrameCount();

    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    host->Step();
    EXPECT_FALSE(host->Focused());
    EXPECT_EQ(host->FramesRun(), 2) << "no frame runs in the background";
    EXPECT_EQ(Time::FrameCount(), frames);
    ASSERT_NE(host->GetEngine().GetSystem<AudioSystem>(), nullptr);
    EXPECT_TRUE(host->GetEngine().GetSystem<AudioSystem>()->DevicePaused());

    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    // SDL may hand an event pushed after its last pump to the next poll, so allow a few steps.
    for (int i = 0; i < 5 && !host->Focused(); ++i) host->Step();
    ASSERT_TRUE(host->Focused());
    EXPECT_FALSE(host->GetEngine().GetSystem<AudioSystem>()->DevicePaused());
    EXPECT_EQ(host->FramesRun(), 3) << "the step that brings the focus back runs the next frame";
    EXPECT_EQ(Time::FrameCount(), frames + 1);
}

TEST_F(WindowHostTest, F11AndAltEnterToggleDesktopFullscreen) {
    ASSERT_FALSE(host->IsFullscreen());
    PushKey(SDLK_F11);
    host->Step();
    if (!host->IsFullscreen()) GTEST_SKIP() << "this video driver has no fullscreen";
    PushKey(SDLK_RETURN, KMOD_LALT);
    host->Step();
    EXPECT_FALSE(host->IsFullscreen());
    PushKey(SDLK_RETURN);  // Enter alone is the game's
    host->Step();
    EXPECT_FALSE(host->IsFullscreen());
}

// The window changes size under the game (a resize, fullscreen entered or left): the next frame is
// drawn at the new size, the camera's picture filling it and the interface laid out to its corners.
TEST_F(WindowHostTest, TheFrameFollowsTheWindowThroughEverySizeChange) {
    host->GetEngine().AddSystem<UIRenderer>(GLFlavour::Desktop33);
    Camera* camera = GameObject::Create("Camera")->AddComponent<Camera>();
    camera->SetBackgroundColor({0, 0, 1, 1});
    GameObject* root = GameObject::Create("Canvas");
    Canvas* canvas = root->AddComponent<Canvas>();
    canvas->SetScaleMode(CanvasScaleMode::ConstantPixelSize);
    // A red square in the top right corner, a green one in the bottom left.
    auto corner = [root](const char* name, glm::vec2 at, Color color) {
        GameObject* go = GameObject::Create(name, root->GetTransform());
        auto* rect = go->AddComponent<RectTransform>();
        rect->SetAnchors(at, at);
        rect->SetPivot(at);
        rect->SetAnchoredPosition({0, 0});
        rect->SetSizeDelta({16, 16});
        go->AddComponent<Image>()->SetColor(color);
    };
    corner("TopRight", {1, 1}, {1, 0, 0, 1});
    corner("BottomLeft", {0, 0}, {0, 1, 0, 1});
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    ASSERT_NE(window, nullptr);

    struct Size {
        int w, h;
    };
    for (Size size : {Size{420, 260}, Size{300, 500}, Size{512, 512}}) {
        SCOPED_TRACE(std::to_string(size.w) + "x" + std::to_string(size.h));
        SDL_SetWindowSize(window, size.w, size.h);
        for (int i = 0; i < 5 && host->DrawableWidth() != size.w; ++i) host->Step();
        host->Step();
        EXPECT_EQ(host->DrawableWidth(), size.w);
        EXPECT_EQ(host->DrawableHeight(), size.h);
        EXPECT_EQ(Screen::Width(), size.w);
        EXPECT_EQ(Screen::Height(), size.h);
        EXPECT_FLOAT_EQ(camera->Aspect(), static_cast<float>(size.w) / static_cast<float>(size.h));
        Pixels frame = host->GetEngine().GetSystem<RenderSystem>()->CaptureScreen();
        ASSERT_EQ(frame.Width, size.w);
        ASSERT_EQ(frame.Height, size.h);
        EXPECT_EQ(frame.At(size.w - 4, size.h - 4), glm::u8vec4(255, 0, 0, 255)) << "the top right corner";
        EXPECT_EQ(frame.At(4, 4), glm::u8vec4(0, 255, 0, 255)) << "the bottom left corner";
        EXPECT_EQ(frame.At(size.w / 2, size.h / 2), glm::u8vec4(0, 0, 255, 255)) << "the camera's picture";
    }

    // Into fullscreen and out again: whatever size the window ends with, the frame has it.
    for (int toggle = 0; toggle < 2; ++toggle) {
        PushKey(SDLK_F11);
        host->Step();
        host->Step();
        int w = 0, h = 0;
        SDL_GL_GetDrawableSize(window, &w, &h);
        EXPECT_EQ(Screen::Width(), w);
        EXPECT_EQ(Screen::Height(), h);
        Pixels frame = host->GetEngine().GetSystem<RenderSystem>()->CaptureScreen();
        ASSERT_EQ(frame.Width, w);
        EXPECT_EQ(frame.At(w - 4, h - 4), glm::u8vec4(255, 0, 0, 255));
    }
}

TEST_F(WindowHostTest, ClosingTheWindowEndsTheRunCleanly) {
    PushWindowEvent(SDL_WINDOWEVENT_CLOSE);
    EXPECT_EQ(host->Run(), 0);
    EXPECT_EQ(host->FramesRun(), 0);
}

// Keys the host does not keep for itself reach the program by name (F3 shows the debug figures);
// the fullscreen keys and repeats do not.
TEST_F(WindowHostTest, OtherKeysReachTheProgramByName) {
    std::vector<std::string> keys;
    host->KeyDown = [&keys](const std::string& key) { keys.push_back(key); };
    PushKey(SDLK_F3);
    PushKey(SDLK_F11);
    SDL_Event repeat{};
    repeat.type = SDL_KEYDOWN;
    repeat.key.keysym.sym = SDLK_F3;
    repeat.key.repeat = 1;
    SDL_PushEvent(&repeat);
    PushKey(SDLK_a);
    host->Step();
    EXPECT_EQ(keys, (std::vector<std::string>{"F3", "A"}));
}
