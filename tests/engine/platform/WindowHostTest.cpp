// The window host on SDL's offscreen video driver (asked for by name, so no display is needed) and
// SDL's dummy sound driver: the focus, fullscreen and close events it is sent are its real ones.
#include "OffscreenWindow.h"
#include "engine/platform/WindowHost.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/Time.h"
#include "engine/render/Screen.h"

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
