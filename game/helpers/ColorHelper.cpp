/*
 * Blends colours by each weight's share of the weight sum, so weights need not add up to one: 1
 * and 3 give 0.25 and 0.75.
 */
#include "game/helpers/ColorHelper.h"

#include "engine/core/Log.h"

engine::Color ColorHelper::ColorBlend(const std::vector<engine::Color>& colors, const std::vector<float>& weight) {
    if (weight.size() < colors.size()) {
        engine::Log::Error("ColorHelper ColorBlend has {} colours but only {} weights", colors.size(), weight.size());
        return engine::Color::Black();
    }
    float total = 0.0f;
    for (float w : weight) total += w;
    // Guards the division below; two empty lists also end here.
    if (total == 0.0f) {
        engine::Log::Error("ColorHelper ColorBlend weights add up to zero");
        return engine::Color::Black();
    }
    // Alpha stays 1; the alphas of the inputs are not read.
    engine::Color out(0, 0, 0, 1);
    for (size_t i = 0; i < colors.size(); ++i) {
        float share = weight[i] / total;
        out.r += colors[i].r * share;
        out.g += colors[i].g * share;
        out.b += colors[i].b * share;
    }
    return out;
}
