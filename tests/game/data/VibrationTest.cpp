/*
 * Follows a buzz request from the game's VibrationManager, or from Vibration directly, to the
 * platform bridge. A recording bridge takes the place of the device, so a test compares the list
 * of durations that arrived. The shock switch, a zero duration and a desktop platform each stop a
 * request on its way.
 */
#include "game/data/GameDataAdapter.h"
#include "game/data/Vibration.h"
#include "game/data/VibrationManager.h"

#include "GameTestHost.h"

#include "engine/platform/Vibrator.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Pretends to be a phone and keeps every buzz it is asked for.
class RecordingVibrator : public engine::VibratorBridge {
public:
    // A phone by default; a test changes it to see how requests are treated on another platform.
    engine::PlatformKind platform = engine::PlatformKind::Android;
    std::vector<int64_t> buzzes;
    engine::PlatformKind Platform() const override { return platform; }
    void Vibrate(int64_t ms) override { buzzes.push_back(ms); }
};

// The bridge is registered globally by address and dies with the fixture, so TearDown has to
// unregister it first.
class VibrationTest : public ::testing::Test {
protected:
    void SetUp() override {
        host = MakeHost(dir.Path());
        engine::SetVibrator(&bridge);
    }
    void TearDown() override { engine::SetVibrator(nullptr); }

    TempDir dir;
    std::unique_ptr<engine::HeadlessHost> host;
    RecordingVibrator bridge;
};

TEST_F(VibrationTest, TheGamesBuzzesReachAPhoneWhileTheSwitchIsOn) {
    GameDataAdapter::SetShockState(1);
    VibrationManager::Vibrate(20);
    VibrationManager::Vibrate(1000);
    EXPECT_EQ(bridge.buzzes, (std::vector<int64_t>{20, 1000}));
}

// The switch is read at each request: the two sent while it is off are dropped, not queued, and do
// not appear once it is on again.
TEST_F(VibrationTest, SwitchOffTakesEffectWithTheNextRequest) {
    GameDataAdapter::SetShockState(1);
    VibrationManager::Vibrate(20);
    GameDataAdapter::SetShockState(0);
    VibrationManager::Vibrate(20);
    VibrationManager::Vibrate(1000);
    EXPECT_EQ(bridge.buzzes, (std::vector<int64_t>{20}));
    GameDataAdapter::SetShockState(1);
    VibrationManager::Vibrate(1000);
    EXPECT_EQ(bridge.buzzes, (std::vector<int64_t>{20, 1000}));
}

// Run with the switch on as well, since with it off alone an empty list would prove nothing about
// the zero.
TEST_F(VibrationTest, ZeroDurationIsDroppedWhateverTheSwitch) {
    for (int shock : {1, 0}) {
        GameDataAdapter::SetShockState(shock);
        VibrationManager::Vibrate(0);
    }
    EXPECT_TRUE(bridge.buzzes.empty());
}

TEST_F(VibrationTest, AnIPhoneCountsAsAPhone) {
    bridge.platform = engine::PlatformKind::IOS;
    Vibration::Vibrate(20);
    EXPECT_EQ(bridge.buzzes, (std::vector<int64_t>{20}));
}

// The switch is on, so the platform alone accounts for the empty list, by either way in.
TEST_F(VibrationTest, ADesktopDropsTheRequest) {
    bridge.platform = engine::PlatformKind::Desktop;
    GameDataAdapter::SetShockState(1);
    Vibration::Vibrate(20);
    VibrationManager::Vibrate(1000);
    EXPECT_TRUE(bridge.buzzes.empty());
    EXPECT_FALSE(Vibration::HasVibrator());
}

// Setting null brings back the built-in bridge, so a caller of Vibrator() still gets an object to
// ask.
TEST(DesktopVibrator, TheDefaultBridgeIsNotAPhone) {
    engine::SetVibrator(nullptr);
    EXPECT_EQ(engine::Vibrator().Platform(), engine::PlatformKind::Desktop);
    EXPECT_FALSE(engine::Vibrator().HasVibrator());
}

}  // namespace
