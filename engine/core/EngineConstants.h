#pragma once

namespace engine {

/// Layers objects sit on, physics pairs and cameras cull: 0 to kLayerCount - 1.
inline constexpr int kLayerCount = 32;
static_assert(kLayerCount <= 32, "layer masks are 32-bit words");

/// Length of one physics step in seconds, unless the project settings give another.
inline constexpr float kDefaultFixedStep = 0.02f;
/// The physics steps a project may choose: a thousandth of a second to a quarter.
inline constexpr float kMinFixedStep = 0.001f;
inline constexpr float kMaxFixedStep = 0.25f;

/// The most physics steps one frame runs; the time left over is dropped. A third of a second, the
/// longest frame, takes 334 of the shortest steps, so only a raised frame cap or time scale meets it.
inline constexpr int kMaxFixedStepsPerFrame = 400;

}  // namespace engine
