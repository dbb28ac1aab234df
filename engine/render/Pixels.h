#pragma once
#include <glm/vec4.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

/// An RGBA8 picture read back from a render target. Rows are stored bottom row first, so
/// At(x, y) uses the screen convention: pixels, origin at the bottom left.
struct Pixels {
    int Width = 0;                   ///< width in pixels
    int Height = 0;                  ///< height in pixels
    std::vector<std::uint8_t> Rgba;  ///< Width * Height * 4 bytes, bottom row first

    /// True when the picture holds no pixel.
    bool Empty() const { return Width <= 0 || Height <= 0; }
    /// The colour at (x, y) from the bottom left as 0-255 components; zero outside the picture.
    glm::u8vec4 At(int x, int y) const;
    /// Writes the picture as a PNG file (top row first, as image viewers expect); false on failure.
    bool WritePng(const std::string& path) const;
};

}  // namespace engine
