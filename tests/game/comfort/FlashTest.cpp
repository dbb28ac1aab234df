// The win show's effects (the burst, the glints, the confetti) flash fewer than three times in
// any second over a quarter of the screen, measured on the frames the game draws; and the
// counter itself on pictures made to flash.
#include "ComfortRun.h"
#include "FlashCounter.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

namespace comfort {
namespace {

// A picture whose lower `share` of rows is grey `on` (0-255) and the rest black.
engine::Pixels Picture(float share, std::uint8_t on) {
    engine::Pixels p;
    p.Width = 48;
    p.Height = 80;
    p.Rgba.assign(static_cast<size_t>(p.Width) * p.Height * 4, 0);
    for (int y = 0; y < p.Height; ++y)
        for (int x = 0; x < p.Width; ++x) {
            std::uint8_t* px = &p.Rgba[static_cast<size_t>(y * p.Width + x) * 4];
            const std::uint8_t v = static_cast<float>(y) < share * static_cast<float>(p.Height) ? on : 0;
            px[0] = px[1] = px[2] = v;
            px[3] = 255;
        }
    return p;
}

struct Flicker {
    const char* name;
    float area;        // share of the screen that changes
    int periodFrames;  // frames of one dark-and-light cycle at 60 frames a second (0: still)
    std::uint8_t light;
    int flashes;  // the most in one second
};

class FlashCounterTest : public ::testing::TestWithParam<Flicker> {};

TEST_P(FlashCounterTest, CountsOpposingChangesOverAQuarterOfTheScreen) {
    const Flicker& f = GetParam();
    FlashCounter counter(60);
    for (int frame = 0; frame < 180; ++frame) {
        const bool lit = f.periodFrames > 0 && (frame % f.periodFrames) < f.periodFrames / 2;
        counter.Add(Picture(f.area, lit ? f.light : 0));
    }
    EXPECT_EQ(counter.MostFlashesInASecond(), f.flashes);
}

INSTANTIATE_TEST_SUITE_P(Pictures, FlashCounterTest,
                         ::testing::Values(Flicker{"Still", 1.0f, 0, 255, 0},
                                           Flicker{"WholeScreenTenTimesASecond", 1.0f, 6, 255, 10},
                                           Flicker{"HalfTheScreenTwiceASecond", 0.5f, 30, 255, 2},
                                           Flicker{"AQuarterFourTimesASecond", 0.3f, 15, 255, 4},
                                           Flicker{"TooSmallAnAreaToCount", 0.2f, 6, 255, 0},
                                           // A step of 12 in 255 near black is far below a tenth of relative luminance.
                                           Flicker{"TooFaintToCount", 1.0f, 6, 12, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// Draws every frame from the board's last stretch before the burst until the success panel's
// confetti is over; a negative number says where the run stopped short.
int WinShowFlashes(const StoredInts& stored) {
    ComfortRun run(stored, {}, glm::ivec2(96, 160));
    if (!run.Drawing()) return -1;
    if (!run.StartGame() || !run.Play()) return -2;
    run.SortAllBalls();
    if (!run.RunUntil([&] { return run.State() == GameState::Freez; }, 6.0)) return -3;
    run.Host().Press(48, 80);
    const bool poured = run.RunUntil([&] { return run.State() == GameState::Show; }, 10.0);
    run.Host().Release(48, 80);
    if (!poured) return -4;
    FlashCounter counter(60);
    engine::Transform* board = RegionMgr::Instance()->RotateTarget();
    engine::Transform* target = engine::Camera::Main()->GetTransform()->GetChild(0);
    while (run.State() == GameState::Show) {
        run.Host().Step();
        const glm::vec3 d = board->Position() - target->Position();
        if (glm::dot(d, d) < 0.09f) counter.Add(run.Capture());
        if (run.Host().HostTime() > 60.0) return -5;
    }
    int afterWin = -1;
    while (afterWin < 60 * 4 + 20) {
        run.Host().Step();
        counter.Add(run.Capture());
        if (afterWin >= 0 || run.State() == GameState::LevelWin) ++afterWin;
        if (counter.Frames() > 60 * 20) return -6;
    }
    const int most = counter.MostFlashesInASecond();
    std::printf("win show: %d frames drawn, at most %d flashes in a second over a quarter of the screen\n", counter.Frames(),
                most);
    return most;
}

TEST(WinShowFlashes, StayUnderThreeASecondWithAndWithoutReducedMotion) {
    const int plain = WinShowFlashes({});
    if (plain == -1) GTEST_SKIP() << "no offscreen GL context on this machine";
    EXPECT_GE(plain, 0) << "the show ran to its end";
    EXPECT_LT(plain, 3);
    const int calm = WinShowFlashes({{ComfortSettings::KeyReducedMotion, 1}});
    EXPECT_GE(calm, 0);
    EXPECT_LT(calm, 3);
}

}  // namespace
}  // namespace comfort
