#include "bench/physics/BallScene.h"

#include <random>

namespace bench_physics {

std::vector<StaticBox> BoardBoxes() {
    const float h = kBoardHalf;
    const float wallH = 0.15f, wallT = 0.05f;
    return {
        {0, -0.1f, 0, h, 0.1f, h},
        {-h - wallT, wallH, 0, wallT, wallH, h + 2 * wallT},
        {h + wallT, wallH, 0, wallT, wallH, h + 2 * wallT},
        {0, wallH, -h - wallT, h, wallH, wallT},
        {0, wallH, h + wallT, h, wallH, wallT},
    };
}

std::vector<BallStart> BallStarts(int n, std::uint32_t seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> jitter(-0.03f, 0.03f);
    std::vector<BallStart> out;
    out.reserve(static_cast<size_t>(n));
    const int side = 32;
    const float spacing = 0.34f;
    for (int i = 0; i < n; ++i) {
        const int layer = i / (side * side);
        const int cell = i % (side * side);
        const float x = (static_cast<float>(cell % side) - (side - 1) * 0.5f) * spacing + jitter(rng);
        const float z = (static_cast<float>(cell / side) - (side - 1) * 0.5f) * spacing + jitter(rng);
        const float y = kBallRadius + 0.3f + static_cast<float>(layer) * spacing;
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
