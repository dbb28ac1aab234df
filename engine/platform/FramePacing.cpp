/*
 * Keeps the chosen frame cap and works out the wait it calls for.
 */
#include "engine/platform/FramePacing.h"

#include <algorithm>
#include <iterator>

namespace engine::FramePacing {

namespace {
int g_cap = 0;
}

int Cap() { return g_cap; }

void SetCap(int framesPerSecond) {
    g_cap = std::find(std::begin(kCaps), std::end(kCaps), framesPerSecond) != std::end(kCaps) ? framesPerSecond : 0;
}

double WaitAfterFrame(int cap, double spentSeconds) {
    if (cap <= 0) return 0.0;
    // At cap 50 a frame of 0.015 s waits 0.005 s; one of 0.03 s waits none.
    return std::max(0.0, 1.0 / cap - spentSeconds);
}

}  // namespace engine::FramePacing
