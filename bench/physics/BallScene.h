#pragma once
// The benchmark scenes shared by the raw-Bullet reference and the engine components, so both sides
// step the very same bodies: a board with low walls and a grid of balls dropped onto it, spread so
// that they do not touch (Spread), or a small deep tray the balls fill in touching layers (Pile).
#include <cstdint>
#include <vector>

namespace bench_physics {

/// One box of the static scenery, by centre and half extents.
struct StaticBox {
    float cx, cy, cz;
    float hx, hy, hz;
};

/// A start position of one ball.
struct BallStart {
    float x, y, z;
};

inline constexpr float kBallRadius = 0.12f;
inline constexpr float kBallMass = 1.0f;
inline constexpr float kFixedStep = 0.02f;
inline constexpr float kBoardHalf = 6.0f;
inline constexpr int kBoardLayer = 3;
inline constexpr int kBallLayer = 8;

/// How the balls start: spread one layer over the board, or dropped into a tray in touching layers.
enum class Layout { Spread, Pile };
inline constexpr float kTrayHalf = 1.6f;
inline constexpr float kTrayWallHeight = 1.2f;

/// The board (top face at y = 0) and its four low walls; for a pile also the tray's four walls.
std::vector<StaticBox> BoardBoxes(Layout layout = Layout::Spread);
/// N ball positions, jittered with a fixed seed: Spread, in layers of a 32 × 32 grid a ball and a
/// half apart; Pile, in the tray in layers of balls almost touching (three or more layers from 500).
std::vector<BallStart> BallStarts(int n, Layout layout = Layout::Spread, std::uint32_t seed = 7);

/// Points above the board at which the benchmark aims its casts (fixed seed).
std::vector<BallStart> CastPoints(int n, std::uint32_t seed = 11);

}  // namespace bench_physics
