#pragma once
// The records the level panel and the play exchange over the event bus.
#include "game/flow/GameTypes.h"

/// Which kind of ball the bead collects (from the level panel's switch buttons).
struct UISwitchColor {
    ::BallType BallType;
    explicit UISwitchColor(::BallType ballType) : BallType(ballType) {}
};

/// The win sequence asks the level panel to show its progress slider.
struct UIShowSlider {};

/// What the level panel's slider reads: the glue's fill fraction.
struct UISetSliderValue {
    float Progress;
    explicit UISetSliderValue(float progress) : Progress(progress) {}
};
