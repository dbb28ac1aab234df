#pragma once
#include "engine/core/Color.h"

#include <vector>

/// Mixes colours by weights.
class ColorHelper {
public:
    ColorHelper() = delete;

    /// The weighted mean of the colours' red, green and blue, opaque. Each colour needs a weight;
    /// with too few weights, or weights that add up to zero, the error is logged and the result is
    /// opaque black.
    static engine::Color ColorBlend(const std::vector<engine::Color>& colors, const std::vector<float>& weight);
};
