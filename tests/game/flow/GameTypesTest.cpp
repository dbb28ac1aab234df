/*
 * Checks that GameState and BallType can be looked up by exact, case-sensitive name and by number,
 * first through the engine's TypeRegistry with typeid and then through the EnumName, EnumTryParse
 * and EnumValues templates.
 */
#include "engine/core/TypeRegistry.h"
#include "game/flow/GameTypes.h"

#include <gtest/gtest.h>

namespace {

TEST(GameTypesTest, SceneFilesCanNameTheSharedEnumerations) {
    const engine::EnumInfo* state = engine::TypeRegistry::Instance().FindEnum(typeid(GameState));
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->name, "GameState");
    ASSERT_EQ(state->values.size(), 9u);
    EXPECT_EQ(state->ValueOf("Freez"), 4);
    EXPECT_EQ(*state->NameOf(8), "LevelFail");
    EXPECT_EQ(*state->NameOf(0), "None");

    const engine::EnumInfo* ball = engine::TypeRegistry::Instance().FindEnum(typeid(BallType));
    ASSERT_NE(ball, nullptr);
    EXPECT_EQ(ball->ValueOf("Left"), 0);
    EXPECT_EQ(ball->ValueOf("Right"), 1);
    EXPECT_FALSE(ball->ValueOf("left").has_value());
}

TEST(GameTypesTest, NamesAndValuesForTheStateMachine) {
    EXPECT_EQ(EnumName(GameState::LevelPlaying), "LevelPlaying");
    // A number without an entry comes back as its decimal text, not as an error or an empty name.
    EXPECT_EQ(EnumName(static_cast<GameState>(42)), "42");
    GameState s{};
    EXPECT_TRUE(EnumTryParse("Rotate", s));
    EXPECT_EQ(s, GameState::Rotate);
    // Parsing is case-sensitive as well: the lower-case word is refused.
    EXPECT_FALSE(EnumTryParse("rotate", s));
    EXPECT_EQ(EnumValues<GameState>().size(), 9u);
    EXPECT_EQ(EnumValues<GameState>().back(), GameState::LevelFail);
}

}  // namespace
