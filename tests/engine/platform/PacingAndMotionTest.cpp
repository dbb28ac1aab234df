// The window host's battery and comfort side: frames held while the window is hidden or minimised,
// the frame-rate cap, keys reaching the game, and the desktop's reduced-motion preference.
#include "OffscreenWindow.h"
#include "engine/input/Input.h"
#include "engine/platform/FramePacing.h"
#include "engine/platform/HostOptions.h"
#include "engine/platform/SystemInfo.h"
#include "engine/platform/WindowHost.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"
#include "support/EnvGuard.h"
#include "support/TempDir.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <fstream>
#include <utility>

using namespace engine;

namespace {

// SDL copies the event into its queue, so the local may go out of scope at once. Fields not set
// here stay zero.
void PushWindowEvent(Uint8 event) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    SDL_PushEvent(&e);
}

class WindowComfortTest : public ::testing::Test {
protected:
    void Open(HostOptions options = {}) {
        host = OpenOffscreenWindow(std::move(options), 200, 300);
        if (!host) GTEST_SKIP() << "no offscreen GL window on this machine";
    }
    void TearDown() override {
        CloseOffscreenWindow(host);
        FramePacing::SetCap(0);
    }
    // Steps until the host has seen the events pushed so far (SDL may hand them to a later poll).
    template <class Pred>
    void StepUntil(Pred done) {
        for (int i = 0; i < 5 && !done(); ++i) host->Step();
    }
    std::unique_ptr<WindowHost> host;
};

TEST_F(WindowComfortTest, HiddenOrMinimisedRunsAndDrawsNoFrameUntilShownAgain) {
    Open();
    for (Uint8 away : {Uint8(SDL_WINDOWEVENT_MINIMIZED), Uint8(SDL_WINDOWEVENT_HIDDEN)}) {
        // One step while the window is visible gives a running host as the starting point, also in
        // the second round after the window has come back.
        host->Step();
        const int64_t frames = host->FramesRun();
        PushWindowEvent(away);
        StepUntil([&] { return !host->Visible(); });
        ASSERT_FALSE(host->Visible());
        EXPECT_TRUE(host->Focused()) << "still focused: it is the visibility that holds the frames";
        const int64_t held = host->FramesRun();
        host->Step();
        host->Step();
        EXPECT_EQ(host->FramesRun(), held);
        // The step that meets the event may still finish one frame, but not more.
        EXPECT_LE(held, frames + 1);
        // Drawn again by hand when exposed only while it can be seen.
        ASSERT_NE(host->GetEngine().GetSystem<RenderSystem>(), nullptr);
        // An expose event must not count as being shown: the frame counter stays where it was.
        PushWindowEvent(SDL_WINDOWEVENT_EXPOSED);
        host->Step();
        EXPECT_EQ(host->FramesRun(), held);

        // Each way of leaving has its own way back: restored answers minimised, shown answers
        // hidden.
        PushWindowEvent(away == SDL_WINDOWEVENT_MINIMIZED ? SDL_WINDOWEVENT_RESTORED : SDL_WINDOWEVENT_SHOWN);
        StepUntil([&] { return host->Visible(); });
        ASSERT_TRUE(host->Visible());
        // The step that made the window visible need not have run a frame, so one more is taken
        // before the counter is compared.
        host->Step();
        EXPECT_GT(host->FramesRun(), held);
    }
}

TEST_F(WindowComfortTest, KeysReachTheGameInTheNextFrameOnly) {
    Open();
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_r;
    SDL_PushEvent(&e);
    StepUntil([] { return Input::KeyDown("R"); });
    EXPECT_TRUE(Input::KeyDown("R"));
    EXPECT_FALSE(Input::KeyDown("Q"));
    host->Step();
    EXPECT_FALSE(Input::KeyDown("R")) << "a key counts in one frame";
}

TEST_F(WindowComfortTest, TheCommandLineCapWinsOverThePlayersChoice) {
    HostOptions options;
    options.FrameCap = 30;
    Open(options);
    // Set after the host was opened, so the option must win over a later choice too, and not just
    // serve as a starting value.
    FramePacing::SetCap(60);
    EXPECT_EQ(host->FrameCap(), 30);
}

TEST_F(WindowComfortTest, WithoutACommandLineCapThePlayersChoiceHolds) {
    Open();
    EXPECT_EQ(host->FrameCap(), 0) << "off unless asked";
    // Changed while the host is open: the new cap applies without opening it again.
    FramePacing::SetCap(30);
    EXPECT_EQ(host->FrameCap(), 30);
}

struct WaitCase {
    int cap;
    double spent, wait;
};

TEST(FramePacing, WaitsOutTheRestOfTheCappedFrame) {
    // Times are in seconds. At a cap of 60 a frame has about 16.67 ms, so 4 ms of work leaves
    // 12.67 ms to wait. At 30 the frame has 33.3 ms, so 50 ms of work is already late and the wait
    // is zero, not negative. A cap of 0 never waits.
    for (WaitCase c : {WaitCase{0, 0.001, 0.0}, WaitCase{60, 0.004, 1.0 / 60 - 0.004}, WaitCase{30, 0.010, 1.0 / 30 - 0.010},
                       WaitCase{30, 0.050, 0.0}, WaitCase{60, 1.0 / 60, 0.0}})
        EXPECT_NEAR(FramePacing::WaitAfterFrame(c.cap, c.spent), c.wait, 1e-12) << c.cap << " after " << c.spent;
    FramePacing::SetCap(45);
    EXPECT_EQ(FramePacing::Cap(), 0) << "a cap not offered is no cap";
    FramePacing::SetCap(30);
    EXPECT_EQ(FramePacing::Cap(), 30);
    FramePacing::SetCap(0);
}

TEST(FramePacing, CommandLineTakesTheOfferedCapsOnly) {
    for (const char* good : {"0", "30", "60"}) {
        const char* argv[] = {"gluesort", "--frame-cap", good};
        HostOptions o;
        EXPECT_TRUE(ParseHostOptions(3, argv, o).run);
        EXPECT_EQ(o.FrameCap, std::stoi(good));
    }
    for (const char* bad : {"45", "-1", "fast"}) {
        const char* argv[] = {"gluesort", "--frame-cap", bad};
        HostOptions o;
        testing::internal::CaptureStderr();
        ParseResult r = ParseHostOptions(3, argv, o);
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_FALSE(r.run) << bad;
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_NE(err.find("--frame-cap"), std::string::npos) << err;
    }
    // Leaving the option out keeps it empty, which differs from an explicit 0: only an empty
    // option lets the player's choice through.
    HostOptions none;
    const char* argv[] = {"gluesort"};
    ParseHostOptions(1, argv, none);
    EXPECT_FALSE(none.FrameCap.has_value());
}

struct KdeCase {
    const char* text;
    // Empty means that the text gives no answer, which is kept apart from a definite no.
    std::optional<bool> reduced;
};

TEST(ReducedMotion, ReadsKdeAnimationSpeed) {
    for (KdeCase c :
         {KdeCase{"[KDE]\nAnimationDurationFactor=0\n", true},
          KdeCase{"[General]\nX=1\n[KDE]\r\nAnimationDurationFactor = 0.5\r\n", false},
          KdeCase{"[KDE]\nLookAndFeelPackage=x\n", std::nullopt}, KdeCase{"[Other]\nAnimationDurationFactor=0\n", std::nullopt},
          KdeCase{"[KDE]\nAnimationDurationFactor=slow\n", std::nullopt}, KdeCase{"", std::nullopt}})
        EXPECT_EQ(SystemInfo::ReducedMotionFromKdeGlobals(c.text), c.reduced) << c.text;
    EXPECT_EQ(SystemInfo::ReducedMotionFromGnome("false\n"), true);
    EXPECT_EQ(SystemInfo::ReducedMotionFromGnome("true\n"), false);
    EXPECT_EQ(SystemInfo::ReducedMotionFromGnome(""), std::nullopt);
    EXPECT_EQ(SystemInfo::ReducedMotionFromGnome("No such schema"), std::nullopt);
}

TEST(ReducedMotion, FollowsTheUsersKdeSettingsFile) {
    TempDir config;
    testsupport::EnvGuard env;
    // Points the lookup at the empty test folder, so the settings of whoever runs the tests play
    // no part.
    env.Set("XDG_CONFIG_HOME", config.Path().c_str());
    env.Set("XDG_CURRENT_DESKTOP", "KDE");
    EXPECT_EQ(SystemInfo::PrefersReducedMotion(), std::nullopt) << "no file: the desktop does not say";
    // The temporary stream closes at the end of this statement, so the file is complete before it
    // is read. The second call has to look again and not repeat its earlier answer.
    std::ofstream(config.Path() / "kdeglobals") << "[KDE]\nAnimationDurationFactor=0\n";
    EXPECT_EQ(SystemInfo::PrefersReducedMotion(), true);
}

}  // namespace
