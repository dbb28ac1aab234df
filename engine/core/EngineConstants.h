#pragma once

namespace engine {

/// Layers objects sit on, physics pairs and cameras cull: 0 to kLayerCount - 1.
inline constexpr int kLayerCount = 32;
static_assert(kLayerCount <= 32, "layer masks are 32-bit words");

/// Length of one physics step in seconds, unless the project settings give another.
inline constexpr float kDefaultFixedStep = 0.02f;

}  // namespace engine
