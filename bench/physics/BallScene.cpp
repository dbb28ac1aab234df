/*
 * Computes the boxes, ball positions and cast origins of the benchmark scenes as plain data,
 * without touching a physics engine. Everything random comes from a generator seeded on each call,
 * so equal arguments give equal scenes to every world built from them.
 */
#include "bench/physics/BallScene.h"

#include <random>

namespace bench_physics {

namespace {

// Four walls of half height wallH around a square of half side h, wallT thick.
void AddWalls(std::vector<StaticBox>& out, float h, float wallH, float wallT) {
    // The x walls run 2 * wallT past the square at both ends to close the corners. Inner faces lie
    // exactly at h: for h = 6 and wallT = 0.05 this wall spans x from -6.1 to -6.
    out.push_back({-h - wallT, wallH, 0, wallT, wallH, h + 2 * wallT});
    out.push_back({h + wallT, wallH, 0, wallT, wallH, h + 2 * wallT});
    out.push_back({0, wallH, -h - wallT, h, wallH, wallT});
    out.push_back({0, wallH, h + wallT, h, wallH, wallT});
}

}  // namespace

std::vector<StaticBox> BoardBoxes(Layout layout) {
    std::vector<StaticBox> out{{0, -0.1f, 0, kBoardHalf, 0.1f, kBoardHalf}};
    AddWalls(out, kBoardHalf, 0.15f, 0.05f);
    if (layout == Layout::Pile) AddWalls(out, kTrayHalf, kTrayWallHeight * 0.5f, 0.05f);
    return out;
}

std::vector<BallStart> BallStarts(int n, Layout layout, std::uint32_t seed) {
    std::mt19937 rng(seed);
    const bool pile = layout == Layout::Pile;
    // A pile's balls start a few millimetres apart, so that they land on one another at once.
    std::uniform_real_distribution<float> jitter(pile ? -0.002f : -0.03f, pile ? 0.002f : 0.03f);
    std::vector<BallStart> out;
    out.reserve(static_cast<size_t>(n));
    const float spacing = pile ? 2.0f * kBallRadius + 0.006f : 0.34f;
    // For a pile 3.2 / 0.246 truncates to 13, so a layer holds 169 balls and 500 balls need three
    // layers. The outermost ball reaches 1.476 + 0.002 + 0.12 = 1.598, just inside the tray's 1.6.
    const int side = pile ? static_cast<int>(2.0f * kTrayHalf / spacing) : 32;
    for (int i = 0; i < n; ++i) {
        const int layer = i / (side * side);
        const int cell = i % (side * side);
        const float x = (static_cast<float>(cell % side) - (side - 1) * 0.5f) * spacing + jitter(rng);
        const float z = (static_cast<float>(cell / side) - (side - 1) * 0.5f) * spacing + jitter(rng);
        const float y = kBallRadius + (pile ? 0.01f : 0.3f) + static_cast<float>(layer) * spacing;
        out.push_back({x, y, z});
    }
    return out;
}

std::vector<BallStart> CastPoints(int n, std::uint32_t seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> xz(-5.0f, 5.0f);
    std::vector<BallStart> out;
    for (int i = 0; i < n; ++i) out.push_back({xz(rng), 5.0f, xz(rng)});
    return out;
}

}  // namespace bench_physics
