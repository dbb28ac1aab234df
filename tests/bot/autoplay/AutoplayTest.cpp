// The autoplayer plays the real game headless through the real scenes: it wins every level in
// time, the careless one loses and retries the same scene, and a player who cannot finish in its
// budget says where it stopped instead of playing on.
#include "AutoplayFixture.h"

#include "bot/SceneReader.h"
#include "bot/StateHash.h"

#include "game/play/Ball.h"
#include "game/play/Bead.h"

#include "game/ui/UIBase.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Text.h"

#include <regex>
#include <string>

namespace {

using bot::AutoplayMode;

// The level panel of the next level has opened: its number is on the start panel.
std::string NextStartPanelText(bot::SceneReader& scene) {
    if (scene.State() != GameState::LevelStart) return {};
    UIBase* start = scene.OpenPanel("UIStartPanel");
    engine::GameObject* label = bot::SceneReader::Child(start, "Active/Top/Level");
    const engine::Text* text = label ? label->GetComponent<engine::Text>() : nullptr;
    return text ? text->GetText() : std::string{};
}

class EveryLevel : public AutoplayFixture, public ::testing::WithParamInterface<int> {};

// Stored level N plays scene Level_N (the seventh is Level_1 again); the win, show included, comes
// within 90 s of game time, the stored level moves on, and the next level's scene and number follow.
TEST_P(EveryLevel, IsWonInTimeAndTheNextLevelFollows) {
    const int level = GetParam();
    Store(GameDataAdapter::KeyLevel, level);
    bot::SceneReader scene;
    std::string nextText;
    Play({AutoplayMode::Win, 1, 90.0}, 200.0, [&] {
        nextText = NextStartPanelText(scene);
        return nextText.empty();
    });
    ASSERT_FALSE(player->GaveUp()) << player->Problem();
    ASSERT_EQ(player->Outcomes().size(), 1u);
    const bot::LevelOutcome& o = player->Outcomes().front();
    EXPECT_TRUE(o.won);
    EXPECT_EQ(o.realLevel, level);
    EXPECT_EQ(o.sceneLevel, (level - 1) % 6 + 1);
    EXPECT_LE(o.seconds, 90.0);
    EXPECT_EQ(Stored(GameDataAdapter::KeyLevel), level + 1);
    const int next = level % 6 + 1;
    EXPECT_EQ(loads["Level_" + std::to_string(next)], next == o.sceneLevel ? 2 : 1) << "the next scene is loaded";
    EXPECT_EQ(nextText, "LEVEL " + std::to_string(level + 1));
}

INSTANTIATE_TEST_SUITE_P(Levels, EveryLevel, ::testing::Values(1, 2, 3, 4, 5, 6, 7));

// The balls held inside the bead are hidden, inactive bodies; a replay that put a different one
// there must still print a different hash.
TEST_F(AutoplayFixture, TheStateHashSeesTheBallsHiddenInTheBead) {
    bool checked = false;
    uint64_t before = 0, moved = 0, back = 0;
    everyFrame = [&](engine::HeadlessHost&) {
        Bead* bead = checked ? nullptr : Bead::Instance();
        if (!bead || bead->HeldBalls().empty()) return;
        Ball* held = bead->HeldBalls().front().Get();
        if (!held || held->GetGameObject()->ActiveInHierarchy()) return;
        engine::Transform* t = held->GetTransform();
        const glm::vec3 p = t->Position();
        before = bot::StateHash();
        t->SetPosition(p + glm::vec3(0.25f, 0.0f, 0.0f));
        moved = bot::StateHash();
        t->SetPosition(p);
        back = bot::StateHash();
        checked = true;
    };
    Play({AutoplayMode::Win, 1, 90.0}, 200.0);
    ASSERT_TRUE(checked) << "the bead never held a ball";
    EXPECT_NE(moved, before);
    EXPECT_EQ(back, before);
}

// Balls carried over the end of the board fail the level; the fail panel's continue loads the same
// scene again, and the stored level stays where it was.
TEST_F(AutoplayFixture, CarelessPlayLosesAndRetriesTheSameLevel) {
    Store(GameDataAdapter::KeyLevel, 3);
    bot::SceneReader scene;
    std::string retryText;
    Play({AutoplayMode::Careless, 2, 90.0}, 200.0, [&] {
        retryText = NextStartPanelText(scene);
        return retryText.empty();
    });
    ASSERT_FALSE(player->GaveUp()) << player->Problem();
    ASSERT_EQ(player->Outcomes().size(), 2u);
    for (const bot::LevelOutcome& o : player->Outcomes()) {
        EXPECT_FALSE(o.won);
        EXPECT_EQ(o.realLevel, 3);
        EXPECT_EQ(o.sceneLevel, 3);
    }
    EXPECT_EQ(loads["Level_3"], 3) << "loaded for the first try and again after each retry";
    EXPECT_EQ(loads.size(), 2u) << "Main and Level_3 only";
    EXPECT_EQ(retryText, "LEVEL 3");
    EXPECT_EQ(Stored(GameDataAdapter::KeyLevel), 3);
}

// A budget too short for any level: the player gives up, names the level and how far it got, and
// the run ends there.
TEST_F(AutoplayFixture, APlayerOutOfTimeSaysWhereItStopped) {
    Play({AutoplayMode::Win, 1, 4.0}, 60.0);
    EXPECT_TRUE(player->Finished());
    ASSERT_TRUE(player->GaveUp());
    EXPECT_TRUE(player->Outcomes().empty());
    EXPECT_NE(player->Problem().find("level 1 (Level_1): not finished within 4 s"), std::string::npos) << player->Problem();
    EXPECT_NE(player->Problem().find("state LevelPlaying, Left "), std::string::npos) << player->Problem();
    EXPECT_TRUE(
        std::regex_search(player->Problem(), std::regex(R"(Left \d+ of \d+ on its region \(40% needed\), \d+ in play)")))
        << player->Problem();
    EXPECT_LT(gameTime, 10.0) << "it stopped at its budget";
    EXPECT_EQ(Stored(GameDataAdapter::KeyLevel, 1), 1);
}

}  // namespace
