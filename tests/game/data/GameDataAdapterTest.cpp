#include "game/data/AudioMrg.h"
#include "game/data/GameDataAdapter.h"

#include "GameTestHost.h"

#include "engine/core/Log.h"
#include "engine/platform/SettingsStore.h"

#include <gtest/gtest.h>

namespace {

// The folder is declared before the host and therefore outlives it. Store() asks the current host
// each time; a reference kept from it must not be used after host.reset().
class GameDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        env.SetLocale("en_GB.UTF-8");
        host = MakeHost(dir.Path());
        // The restart tests mean something only if the store really writes to the folder. A fatal
        // failure here keeps the test body from running.
        ASSERT_TRUE(host->Settings().IsPersistent());
    }
    engine::SettingsStore& Store() { return host->Settings(); }

    TempDir dir;
    EnvGuard env;
    std::unique_ptr<engine::HeadlessHost> host;
};

// The statics start with values that differ from the defaults, so the checks pass only if Load
// resets each of them.
TEST_F(GameDataTest, FirstStartOnAnEmptyStore) {
    GameDataAdapter::Sound = 0;
    GameDataAdapter::Shock = 0;
    GameDataAdapter::LevelCurBallCount = 9;
    GameDataAdapter::SetIsHide(true);
    GameDataAdapter::Load();
    EXPECT_EQ(GameDataAdapter::RealLevel(), 1);
    EXPECT_EQ(GameDataAdapter::GetLevel(), 1);
    EXPECT_EQ(GameDataAdapter::Coin(), 0);
    EXPECT_TRUE(GameDataAdapter::IsSound());
    EXPECT_TRUE(GameDataAdapter::IsShock());
    EXPECT_EQ(GameDataAdapter::GetCurBallCount(), 0);
    EXPECT_FALSE(GameDataAdapter::IsHide());
    ASSERT_NE(AudioMrg::Instance(), nullptr);
    EXPECT_FLOAT_EQ(AudioMrg::Instance()->Volume(), 100.0f);
    // Only the language is written by a load; the defaults stay absent.
    EXPECT_FALSE(Store().HasKey("KeyLevel"));
    EXPECT_FALSE(Store().HasKey("KeySound"));
    // The fallback of -1 tells an absent key from a written one; 3 is the number of English, which
    // the fixture's locale selects.
    EXPECT_EQ(Store().GetInt("KeyLanguage", -1), 3);
}

// The real level goes on counting while the scene wraps after six: 1 + 6 wins = 7, and 7 leaves a
// remainder of 1.
TEST_F(GameDataTest, SixWinsComeBackToTheFirstScene) {
    GameDataAdapter::Load();
    for (int i = 0; i < 6; ++i) GameDataAdapter::UpgradeLevel();
    EXPECT_EQ(GameDataAdapter::RealLevel(), 7);
    EXPECT_EQ(GameDataAdapter::GetLevel(), 1);
    EXPECT_EQ(Store().GetInt("KeyLevel"), 7);
}

// The number stored under KeyLevel and the level GetLevel should give for it.
struct CycleCase {
    int stored;
    int cycle;
};

class LevelCycleTest : public GameDataTest, public ::testing::WithParamInterface<CycleCase> {};

TEST_P(LevelCycleTest, StoredLevelGivesItsPlaceInTheCycle) {
    Store().SetInt("KeyLevel", GetParam().stored);
    GameDataAdapter::Load();
    EXPECT_EQ(GameDataAdapter::RealLevel(), GetParam().stored);
    EXPECT_EQ(GameDataAdapter::GetLevel(), GetParam().cycle);
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelCycleTest,
                         ::testing::Values(CycleCase{1, 1}, CycleCase{5, 5}, CycleCase{6, 6}, CycleCase{7, 1}, CycleCase{12, 6},
                                           CycleCase{13, 1}, CycleCase{2147483646, 6}, CycleCase{2147483647, 1}));

// A settings file is outside input: a level the game never writes must not name a scene that
// does not exist ("Level_-1"), which would stop every later start.
class StoredLevelBelowOneTest : public GameDataTest, public ::testing::WithParamInterface<int> {};

TEST_P(StoredLevelBelowOneTest, StartsFromTheFirstLevelWithAWarning) {
    Store().SetInt("KeyLevel", GetParam());
    engine::LogCapture log;
    GameDataAdapter::Load();
    EXPECT_EQ(GameDataAdapter::RealLevel(), 1);
    EXPECT_EQ(GameDataAdapter::GetLevel(), 1);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "KeyLevel"));
    GameDataAdapter::UpgradeLevel();
    EXPECT_EQ(Store().GetInt("KeyLevel"), 2);
}

INSTANTIATE_TEST_SUITE_P(Levels, StoredLevelBelowOneTest, ::testing::Values(0, -1, -5, -2147483647 - 1));

TEST_F(GameDataTest, CoinsAtTheEndsOfTheRangeStayThere) {
    for (int stored : {2147483647, -2147483647 - 1}) {
        Store().SetInt("KeyCoin", stored);
        GameDataAdapter::Load();
        GameDataAdapter::AddCoin(stored > 0 ? 5 : -5);
        EXPECT_EQ(GameDataAdapter::Coin(), stored);
        EXPECT_EQ(Store().GetInt("KeyCoin"), stored);
    }
}

TEST_F(GameDataTest, RaisingTheHighestLevelKeepsItAndItsScene) {
    Store().SetInt("KeyLevel", 2147483647);
    GameDataAdapter::Load();
    GameDataAdapter::UpgradeLevel();
    EXPECT_EQ(GameDataAdapter::RealLevel(), 2147483647);
    EXPECT_EQ(GameDataAdapter::GetLevel(), 1);
    EXPECT_EQ(Store().GetInt("KeyLevel"), 2147483647);
}

struct LanguageCase {
    const char* locale;
    LanguageType expected;
};

class SystemLanguageTest : public GameDataTest, public ::testing::WithParamInterface<LanguageCase> {};

// A language is stored beforehand to show that Load does not keep it: under an English locale the
// 5 becomes 3.
TEST_P(SystemLanguageTest, DetectedAfreshAndWrittenOverTheStoredOne) {
    env.SetLocale(GetParam().locale);
    Store().SetInt("KeyLanguage", 5);
    GameDataAdapter::Load();
    EXPECT_EQ(GameDataAdapter::CurLanguage(), GetParam().expected);
    EXPECT_EQ(Store().GetInt("KeyLanguage", -1), static_cast<int>(GetParam().expected));
}

// A language without a case of its own, such as French, and the bare C locale both fall back to
// English. Both Chinese regions give the same language, and the encoding suffix may be absent.
INSTANTIATE_TEST_SUITE_P(Locales, SystemLanguageTest,
                         ::testing::Values(LanguageCase{"fr_FR.UTF-8", LanguageType::English},
                                           LanguageCase{"zh_CN.UTF-8", LanguageType::Chinese},
                                           LanguageCase{"zh_TW", LanguageType::Chinese},
                                           LanguageCase{"ja_JP.UTF-8", LanguageType::Japanese},
                                           LanguageCase{"C", LanguageType::English}));

// A switch is on only when the stored number equals 1, so 2 reads as off although it is not zero.
TEST_F(GameDataTest, SwitchesReadOnlyOneAsOn) {
    Store().SetInt("KeySound", 2);
    Store().SetInt("KeyShock", 1);
    GameDataAdapter::Load();
    EXPECT_FALSE(GameDataAdapter::IsSound());
    EXPECT_TRUE(GameDataAdapter::IsShock());
}

// Two upgrades take the level from 1 to 3, and 5 - 2 coins leave 3.
TEST_F(GameDataTest, ValuesSurviveARestart) {
    GameDataAdapter::Load();
    GameDataAdapter::UpgradeLevel();
    GameDataAdapter::UpgradeLevel();
    GameDataAdapter::AddCoin(5);
    GameDataAdapter::AddCoin(-2);
    GameDataAdapter::SetSoundState(0);
    GameDataAdapter::SetShockState(0);
    // The first host has to be gone before another opens the same folder.
    host.reset();

    // The next run of the game: a fresh host on the same data folder.
    GameDataAdapter::Sound = 1;
    // Both switches were saved as 0; setting the statics to 1 makes sure that the zeros seen below
    // were loaded and not left over in memory.
    GameDataAdapter::Shock = 1;
    host = MakeHost(dir.Path());
    GameDataAdapter::Load();
    EXPECT_EQ(GameDataAdapter::RealLevel(), 3);
    EXPECT_EQ(GameDataAdapter::GetLevel(), 3);
    EXPECT_EQ(GameDataAdapter::Coin(), 3);
    EXPECT_FALSE(GameDataAdapter::IsSound());
    EXPECT_FALSE(GameDataAdapter::IsShock());

    GameDataAdapter::SetSoundState(1);
    host.reset();
    host = MakeHost(dir.Path());
    GameDataAdapter::Load();
    EXPECT_TRUE(GameDataAdapter::IsSound());
}

// Players' saves carry these keys: a renamed one would quietly reset its value for everybody.
TEST_F(GameDataTest, AStoreWrittenByAnEarlierVersionLoadsWithItsValues) {
    // The values differ from the defaults of an empty store, so a key that is no longer read shows
    // up as a wrong number. Level 9 also checks the cycle: 9 modulo 6 is 3.
    Store().SetInt("KeyLevel", 9);
    Store().SetInt("KeyCoin", 250);
    Store().SetInt("KeySound", 0);
    Store().SetInt("KeyShock", 0);
    Store().SetInt("KeyLanguage", 5);
    host.reset();

    GameDataAdapter::Sound = 1;
    GameDataAdapter::Shock = 1;
    host = MakeHost(dir.Path());
    GameDataAdapter::Load();
    EXPECT_EQ(GameDataAdapter::RealLevel(), 9);
    EXPECT_EQ(GameDataAdapter::GetLevel(), 3);
    EXPECT_EQ(GameDataAdapter::Coin(), 250);
    EXPECT_FALSE(GameDataAdapter::IsSound());
    EXPECT_FALSE(GameDataAdapter::IsShock());
    ASSERT_NE(AudioMrg::Instance(), nullptr);
    // Loading a switch that is off must silence the sound player too, without a call to
    // SetSoundState.
    EXPECT_FLOAT_EQ(AudioMrg::Instance()->Volume(), 0.0f);
    // The language alone is detected afresh and written over the stored one.
    EXPECT_EQ(GameDataAdapter::CurLanguage(), LanguageType::English);
    EXPECT_EQ(Store().GetInt("KeyLanguage", -1), 3);
}

// The change is a plain function pointer, so the lambdas given for it cannot capture anything.
struct WrittenKeyCase {
    const char* name;
    void (*change)();
    const char* key;
    int value;
};

class WrittenKeyTest : public GameDataTest, public ::testing::WithParamInterface<WrittenKeyCase> {};

// Load comes first, so that the change starts from the defaults; the marker is written after it
// and reaches only the store. A change that misses its key leaves -7 there, and a key that is
// absent reads as -1.
TEST_P(WrittenKeyTest, EachChangeIsWrittenUnderItsEstablishedKey) {
    GameDataAdapter::Load();
    Store().SetInt(GetParam().key, -7);  // a value no change below writes
    GetParam().change();
    EXPECT_EQ(Store().GetInt(GetParam().key, -1), GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(Changes, WrittenKeyTest,
                         ::testing::Values(WrittenKeyCase{"Level", [] { GameDataAdapter::UpgradeLevel(); }, "KeyLevel", 2},
                                           WrittenKeyCase{"Coin", [] { GameDataAdapter::AddCoin(40); }, "KeyCoin", 40},
                                           WrittenKeyCase{"Sound", [] { GameDataAdapter::SetSoundState(0); }, "KeySound", 0},
                                           WrittenKeyCase{"Shock", [] { GameDataAdapter::SetShockState(0); }, "KeyShock", 0},
                                           WrittenKeyCase{"Language", [] { GameDataAdapter::SetLanguage(7); }, "KeyLanguage",
                                                          7}),
                         [](const ::testing::TestParamInfo<WrittenKeyCase>& info) { return std::string(info.param.name); });

// The level counts as failed while the current count is below the target: 0 against 3 fails, 3
// against 3 does not. Load has set the current count to 0 beforehand.
TEST_F(GameDataTest, FailCheckComparesTheCounters) {
    GameDataAdapter::Load();
    GameDataAdapter::SetTargetBallCount(3);
    EXPECT_TRUE(GameDataAdapter::CheckFail());
    GameDataAdapter::LevelCurBallCount = 3;
    EXPECT_FALSE(GameDataAdapter::CheckFail());
    GameDataAdapter::ResetCurBallCount();
    EXPECT_EQ(GameDataAdapter::GetCurBallCount(), 0);
}

}  // namespace
