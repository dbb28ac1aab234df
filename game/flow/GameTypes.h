#pragma once
// Enumerations shared by the whole game.
#include "game/flow/EnumTraits.h"

#include <array>
#include <cstdint>

/// The kind of a ball, of a region, of the bead's collection and of UISwitchColor.
enum class BallType : int32_t { Left = 0, Right = 1 };

/// The phases of the game flow.
enum class GameState : int32_t {
    None = 0,
    GameStart = 1,
    LevelStart = 2,
    LevelPlaying = 3,
    Freez = 4,
    Show = 5,
    Rotate = 6,
    LevelWin = 7,
    LevelFail = 8,
};

template <>
struct EnumTraits<BallType> {
    static constexpr std::array<EnumEntry<BallType>, 2> Values{{
        {"Left", BallType::Left},
        {"Right", BallType::Right},
    }};
};

template <>
struct EnumTraits<GameState> {
    static constexpr std::array<EnumEntry<GameState>, 9> Values{{
        {"None", GameState::None},
        {"GameStart", GameState::GameStart},
        {"LevelStart", GameState::LevelStart},
        {"LevelPlaying", GameState::LevelPlaying},
        {"Freez", GameState::Freez},
        {"Show", GameState::Show},
        {"Rotate", GameState::Rotate},
        {"LevelWin", GameState::LevelWin},
        {"LevelFail", GameState::LevelFail},
    }};
};

namespace gametypes_detail {
/// Defined beside the registrations, so that every program that includes this header links them.
bool LinkGameTypeNames();
inline const bool gameTypeNamesLinked = LinkGameTypeNames();
}  // namespace gametypes_detail
