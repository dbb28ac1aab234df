#pragma once
#include <fast_float/fast_float.h>

#include <charconv>
#include <cmath>
#include <system_error>

namespace engine {

/// Reads a decimal float or double the way std::from_chars does, on every toolchain: locale-free,
/// the whole of the number or nothing, and out of range (value untouched) when a finite text
/// rounds to infinity or a text with a non-zero digit rounds to zero.
template <typename T>
std::from_chars_result ParseNumber(const char* first, const char* last, T& value) {
    // Some standard libraries (emscripten's libc++) have no floating-point from_chars at all,
    // so every build parses through fast_float, which does not report the range itself.
    T parsed{};
    auto [end, fe] = fast_float::from_chars(first, last, parsed);
    if (fe != std::errc()) return {end, fe};
    const char* digits = first;
    if (digits != end && *digits == '-') ++digits;
    const bool literal = digits != end && (*digits == 'i' || *digits == 'I' || *digits == 'n' || *digits == 'N');
    if (!literal && std::isinf(parsed)) return {end, std::errc::result_out_of_range};
    if (parsed == T(0)) {
        for (const char* c = digits; c != end && *c != 'e' && *c != 'E'; ++c)
            if (*c >= '1' && *c <= '9') return {end, std::errc::result_out_of_range};
    }
    value = parsed;
    return {end, std::errc()};
}

}  // namespace engine
