// A player's whole level from a fixed pointer script, as `gluesort --input` plays it: the start
// panel, carrying balls of both kinds across, the win, the glue poured, the board's flight and
// turn, and the success panel's continue.
#include "LevelRun.h"

#include "data/AudioMrg.h"
#include "data/GameDataAdapter.h"
#include "flow/EventManager.h"
#include "flow/GameEvents.h"
#include "support/SourceTree.h"

#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/HostOptions.h"
#include "engine/platform/SettingsStore.h"
#include "engine/platform/Vibrator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

using namespace engine;
using level::LevelRun;

namespace {

struct SliderEar : Tool::IEventListener<UISetSliderValue> {
    SliderEar() { Tool::EventManager::AddListener<UISetSliderValue>(this); }
    ~SliderEar() override { Tool::EventManager::RemoveListener<UISetSliderValue>(this); }
    void OnEvent(UISetSliderValue e) override { last = e.Progress; }
    float last = 0.0f;
};

// Pretends to be a phone and keeps every buzz it is asked for.
class RecordingVibrator : public engine::VibratorBridge {
public:
    engine::PlatformKind Platform() const override { return engine::PlatformKind::Android; }
    void Vibrate(int64_t ms) override { buzzes.push_back(ms); }
    std::vector<int64_t> buzzes;
};

void Script(LevelRun& run, const char* file) {
    std::vector<ScriptedPointer> script;
    std::string error;
    ASSERT_TRUE(ReadInputScript(SourceTreeFile(std::string("tests/game/level/") + file).string(), script, error)) << error;
    run.Host().SetScript(script);
}

// The state the game was in when each clip first started to sound (a carrier of the sound player
// is named after its clip).
struct SoundsHeard {
    std::map<std::string, GameState> firstIn;
    void Listen(GameState now) {
        if (AudioMrg* audio = AudioMrg::Instance())
            for (const auto& ref : audio->PlayList())
                if (engine::GameObject* carrier = ref.Get()) firstIn.try_emplace(carrier->Name(), now);
    }
};

TEST(ScriptedLevel, AFingerWinsLevelOneAndTheShowRunsToTheNextLevel) {
    LevelRun run(std::nullopt, level::StoreRoot(), glm::ivec2(540, 960));
    ASSERT_NO_FATAL_FAILURE(Script(run, "WinLevel1.input"));
    RecordingVibrator phone;
    engine::SetVibrator(&phone);
    run.LoadMain();
    SliderEar slider;

    std::vector<GameState> states;
    std::vector<double> times;
    std::set<Ball*> caught;
    int wrongKind = 0, sortedLeft = 0, sortedRight = 0, neededLeft = 0, neededRight = 0;
    std::map<BallType, int> caughtOf;
    float turnedAtWin = -1.0f;
    int awakeAfterRain = -1;
    SoundsHeard sounds;
    ASSERT_TRUE(run.RunUntil(
        [&] {
            const GameState now = run.State();
            sounds.Listen(now);
            if (states.empty() || states.back() != now) {
                states.push_back(now);
                times.push_back(run.Host().HostTime());
                // None is also the state before the first; the win's None comes after play.
                if (now == GameState::None && states.size() > 1) {
                    BallMgr* roster = BallMgr::Instance();
                    sortedLeft = roster->CurBallCount(BallType::Left);
                    sortedRight = roster->CurBallCount(BallType::Right);
                    for (const BallDataItem& row : roster->BallDataItems())
                        (row.BallType == BallType::Left ? neededLeft : neededRight) =
                            static_cast<int>(std::ceil(BallMgr::CompletePercent * static_cast<float>(row.BallCount)));
                }
                if (now == GameState::LevelWin) turnedAtWin = run.Game()->RotateAngle();
            }
            // The fill rains from 0.5 s to 1.2 s after the win; its piles sleep within a few seconds.
            if (!times.empty() && states.back() == GameState::Freez && awakeAfterRain < 0 &&
                run.Host().HostTime() - times[3] >= 6.0)
                awakeAfterRain = Physics::World().AwakeCount();
            // Every ball the bead takes in is of the kind it collects at that moment.
            if (Bead* bead = run.FindObjectInLevel<Bead>(); bead && now == GameState::LevelPlaying)
                for (const auto& ref : bead->HeldBalls())
                    if (Ball* ball = ref.Get(); ball && caught.insert(ball).second) {
                        ++caughtOf[ball->BallType()];
                        wrongKind += ball->BallType() != bead->CurBallType();
                    }
            return GameDataAdapter::RealLevel() == 2 && run.LevelScene() && run.LevelScene()->Name() == "Level_2" &&
                   run.AllSpawned();
        },
        40.0));

    const std::vector<GameState> expected{GameState::GameStart, GameState::LevelStart, GameState::LevelPlaying,
                                          GameState::None,      GameState::Freez,      GameState::Show,
                                          GameState::Rotate,    GameState::LevelWin,   GameState::LevelStart};
    EXPECT_EQ(states, expected);
    EXPECT_GE(caughtOf[BallType::Left], neededLeft) << "both kinds were carried across";
    EXPECT_GE(caughtOf[BallType::Right], neededRight);
    EXPECT_EQ(wrongKind, 0);
    EXPECT_GT(neededLeft, 0);
    EXPECT_GE(sortedLeft, neededLeft) << "40% of the row's count";
    EXPECT_GE(sortedRight, neededRight);
    if (times.size() == expected.size()) {
        EXPECT_NEAR(times[4] - times[3], 3.0, 0.05) << "balls stop, regions fill, bottles slide in";
        EXPECT_GT(times[5] - times[4], 4.7) << "about 4.8 s of held finger fill the glue";
    }
    EXPECT_GE(slider.last, 1.0f);
    EXPECT_GE(awakeAfterRain, 0);
    EXPECT_LT(awakeAfterRain, 45) << "of some 900 bodies, six seconds after the win";
    EXPECT_EQ(turnedAtWin, 360.0f);
    EXPECT_EQ(run.Host().Settings().GetInt("KeyLevel", 0), 2) << "the stored level advanced";
    // A short buzz for each ball taken into the bead, a long one for the win.
    EXPECT_EQ(std::count(phone.buzzes.begin(), phone.buzzes.end(), 1000), 1);
    // Each cue at its moment: catching, letting go and the kind button's click in play, the pour while
    // the glue rises, the win with the win.
    const std::map<std::string, GameState> cues{{"catch", GameState::LevelPlaying},
                                                {"drop", GameState::LevelPlaying},
                                                {"pour", GameState::Freez},
                                                {"win", GameState::LevelWin},
                                                {"click", GameState::LevelPlaying}};
    for (const auto& [clip, state] : cues) {
        ASSERT_TRUE(sounds.firstIn.count(clip)) << clip << " never sounded";
        EXPECT_EQ(sounds.firstIn[clip], state) << clip;
    }
    EXPECT_FALSE(sounds.firstIn.count("fail"));
    EXPECT_GE(std::count(phone.buzzes.begin(), phone.buzzes.end(), 20), neededLeft + neededRight);
    engine::SetVibrator(nullptr);
}

TEST(ScriptedLevel, AFingerThatDropsHalfAKindOffTheBoardLosesAndRetriesTheSameLevel) {
    // Level_4's board is open at its front.
    LevelRun run(4, level::StoreRoot(), glm::ivec2(540, 960));
    ASSERT_NO_FATAL_FAILURE(Script(run, "LoseLevel4.input"));
    run.LoadMain();
    std::vector<GameState> states;
    int handleLost = -1, leftAtLoss = -1, spawned = 0;
    SoundsHeard sounds;
    ASSERT_TRUE(run.RunUntil(
        [&] {
            const GameState now = run.State();
            sounds.Listen(now);
            if (states.empty() || states.back() != now) {
                states.push_back(now);
                if (now == GameState::LevelFail) {
                    handleLost = run.LevelScene()->Handle();
                    leftAtLoss = BallMgr::Instance()->CurPlaneCount(BallType::Left);
                    spawned = BallMgr::Instance()->OriginCount(BallType::Left);
                }
            }
            return handleLost >= 0 && now == GameState::LevelStart && run.AllSpawned();
        },
        30.0));
    const std::vector<GameState> expected{GameState::GameStart, GameState::LevelStart, GameState::LevelPlaying,
                                          GameState::LevelFail, GameState::LevelStart};
    EXPECT_EQ(states, expected);
    ASSERT_TRUE(sounds.firstIn.count("fail"));
    EXPECT_EQ(sounds.firstIn["fail"], GameState::LevelFail);
    EXPECT_FALSE(sounds.firstIn.count("win"));
    EXPECT_LE(leftAtLoss, spawned / 2) << "lost once half of them fell off (several may fall in one frame)";
    EXPECT_GE(leftAtLoss, spawned / 2 - 3);
    EXPECT_EQ(run.LevelScene()->Name(), "Level_4");
    EXPECT_NE(run.LevelScene()->Handle(), handleLost) << "loaded afresh";
    EXPECT_EQ(BallMgr::Instance()->CurPlaneCount(BallType::Left), spawned);
    EXPECT_EQ(GameDataAdapter::RealLevel(), 4);
}

}  // namespace
