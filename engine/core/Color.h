#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace engine {

/// An RGBA colour with float channels from 0 to 1.
struct Color {
    float r = 1.0f, g = 1.0f, b = 1.0f, a = 1.0f;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
    bool operator==(const Color&) const = default;

    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }

    /// Parses "#RRGGBB" or "#RRGGBBAA" (each channel two hex digits divided by 255; alpha 1 when absent).
    static std::optional<Color> FromHtml(std::string_view text);
    /// "#RRGGBBAA" with each channel rounded to the nearest of 256 steps.
    std::string ToHtml() const;
};

}  // namespace engine
