#pragma once
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

#include <gtest/gtest.h>

#include <cmath>

namespace engine::test {

/// An engine stepped with frames of a fixed length, as the headless host runs them.
class TweenFixture : public ::testing::Test {
protected:
    static constexpr double kFrame = 0.01;
    Engine engine;

    /// Runs n frames.
    void Frames(int n, double frame = kFrame) {
        for (int i = 0; i < n; ++i) engine.Frame(frame);
    }
    /// Runs frames until the scaled clock has advanced by about the given seconds.
    void Seconds(double s, double frame = kFrame) { Frames(static_cast<int>(std::lround(s / frame)), frame); }
};

}  // namespace engine::test
