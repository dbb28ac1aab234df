// The comfort options as read back from the settings store: what the sheet writes reads as
// written, anything else as not chosen, with a warning naming the key.
#include "game/data/ComfortSettings.h"

#include "GameTestHost.h"

#include "engine/core/Log.h"
#include "engine/platform/SettingsStore.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

struct StoredCase {
    const char* name;
    const std::string* key;
    int stored;
    int reads;  // the option as the game sees it: 0 or 1 for a switch, the cap for the frame cap
    bool warns;
};

int Read(const std::string& key) {
    if (key == ComfortSettings::KeyHoldFree) return ComfortSettings::HoldFree();
    if (key == ComfortSettings::KeyReducedMotion) return ComfortSettings::ReducedMotion();
    if (key == ComfortSettings::KeyLargeText) return ComfortSettings::LargeText();
    return ComfortSettings::FrameCap();
}

class ComfortStoredTest : public ::testing::TestWithParam<StoredCase> {
protected:
    TempDir dir;
    std::unique_ptr<engine::HeadlessHost> host = MakeHost(dir.Path());
};

TEST_P(ComfortStoredTest, ReadsAsWrittenOrAsNotChosenWithAWarning) {
    const StoredCase& c = GetParam();
    host->Settings().SetInt(*c.key, c.stored);
    engine::LogCapture log;
    EXPECT_EQ(Read(*c.key), c.reads);
    EXPECT_EQ(log.Contains(engine::LogLevel::Warning, *c.key + " holds " + std::to_string(c.stored)), c.warns);
    // Asked again every frame, it does not say so again until the store changes.
    log.Clear();
    EXPECT_EQ(Read(*c.key), c.reads);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0u);
}

const std::string& kHold = ComfortSettings::KeyHoldFree;
const std::string& kMotion = ComfortSettings::KeyReducedMotion;
const std::string& kLarge = ComfortSettings::KeyLargeText;
const std::string& kCap = ComfortSettings::KeyFrameCap;

INSTANTIATE_TEST_SUITE_P(
    Values, ComfortStoredTest,
    ::testing::Values(StoredCase{"HoldOn", &kHold, 1, 1, false}, StoredCase{"HoldOff", &kHold, 0, 0, false},
                      StoredCase{"HoldTwo", &kHold, 2, 0, true}, StoredCase{"HoldMinusOne", &kHold, -1, 0, true},
                      StoredCase{"HoldLargest", &kHold, 2147483647, 0, true},
                      // Headless, the desktop's wish is never asked: not chosen reads as off.
                      StoredCase{"MotionOn", &kMotion, 1, 1, false}, StoredCase{"MotionTwo", &kMotion, 2, 0, true},
                      StoredCase{"LargeOn", &kLarge, 1, 1, false}, StoredCase{"LargeMinusOne", &kLarge, -1, 0, true},
                      StoredCase{"CapThirty", &kCap, 30, 30, false}, StoredCase{"CapSixty", &kCap, 60, 60, false},
                      StoredCase{"CapNone", &kCap, 0, 0, false}, StoredCase{"CapFortyFive", &kCap, 45, 0, true},
                      StoredCase{"CapNegative", &kCap, -30, 0, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
