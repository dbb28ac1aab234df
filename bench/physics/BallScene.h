#pragma once
// The benchmark scene shared by the raw-Bullet reference and the engine components: a board with
// low walls and a grid of balls dropped onto it, so both sides step the very same bodies.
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

/// The board (top face at y = 0) and its four low walls.
std::vector<StaticBox> BoardBoxes();
/// N ball positions in layers of a 32 × 32 grid above the board, jittered with a fixed seed.
std::vector<BallStart> BallStarts(int n, std::uint32_t seed = 7);

/// Points above the board at which the benchmark aims its casts (fixed seed).
std::vector<BallStart> CastPoints(int n, std::uint32_t seed = 11);

}  // namespace bench_physics
