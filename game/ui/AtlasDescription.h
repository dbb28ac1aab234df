#pragma once
// The text that describes an atlas's sprites: one line per sprite, fields separated by ';' — the
// sprite's name first, the rectangle x, y, width and height in fields 5 to 8, the pivot in 9 and 10.
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <string>
#include <string_view>
#include <vector>

namespace AtlasDescription {

/// The rectangle (x, y, width, height) and pivot of one line.
struct LineValues {
    glm::vec4 rect{0.0f};
    glm::vec2 pivot{0.0f};
};

/// The lines of every text, in order, each text split at its line feeds.
std::vector<std::string> Lines(const std::vector<std::string>& texts);
/// The sprite name a line is written for: its text before the first ';'.
std::string_view LineName(std::string_view line);
/// A decimal number with surrounding white space ignored; 0 for a field that does not read as one.
float Number(std::string_view field);
/// The longest line a description may hold, and the largest rectangle side (the largest texture).
inline constexpr size_t kMaxLineLength = 4096;
inline constexpr float kMaxSide = 16384.0f;

/// Reads a line's fields; false, with the reason, for a line longer than kMaxLineLength, of
/// fewer than 11 fields, with a negative width or height, or with a rectangle value past kMaxSide.
bool ReadLine(std::string_view line, LineValues& out, std::string& error);

}  // namespace AtlasDescription
