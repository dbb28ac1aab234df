#pragma once
// Enumerations shared by the whole game.
#include "game/flow/EnumTraits.h"

#include <array>
#include <cstdint>

/// The kind of a ball, of a region, of the bead's collection and of UISwitchColor.
enum class BallType : int32_t { Left = 0, Right = 1 };

/// The phases of the game flow; the flow controller alone moves between them.
enum class GameState : int32_t {
    /// Two meanings: nothing entered yet (before start-up), and "won": the win show opens (the balls
    /// on their regions stop, the regions fill, the bead goes and the bottles slide in).
    None = 0,
    /// Start-up: the content catalogue loads every level's materials and pictures.
    GameStart = 1,
    /// The previous level scene goes, the next one loads, its balls spawn and the start panel opens.
    LevelStart = 2,
    /// The player sorts the balls; the win test runs once a second.
    LevelPlaying = 3,
    /// The player pours the glue; at full glue what rests on the regions is frozen onto the board.
    Freez = 4,
    /// The board flies to the point before the camera.
    Show = 5,
    /// The board turns once around while the camera pulls back.
    Rotate = 6,
    /// The win is reported and the success panel opens; its button starts the next level.
    LevelWin = 7,
    /// Half of one kind has fallen off the board; the fail panel offers the same level again.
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
