/*
 * Reads single pixels from a bottom-up RGBA8 buffer and saves it as a PNG through stb_image_write,
 * whose implementation is built here with static linkage.
 */
#include "engine/render/Pixels.h"

#include "engine/core/Log.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#endif
#include <stb_image_write.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace engine {

glm::u8vec4 Pixels::At(int x, int y) const {
    if (x < 0 || y < 0 || x >= Width || y >= Height) return {0, 0, 0, 0};
    // Widened before multiplying, so large pictures do not overflow int. With Width 4, (1, 2)
    // starts at byte (2 * 4 + 1) * 4 = 36.
    const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(Width) + static_cast<size_t>(x)) * 4;
    if (i + 3 >= Rgba.size()) return {0, 0, 0, 0};
    return {Rgba[i], Rgba[i + 1], Rgba[i + 2], Rgba[i + 3]};
}

bool Pixels::WritePng(const std::string& path) const {
    // Negative sizes count as 0, and a buffer that disagrees with them is refused, as the writer
    // would read past its end.
    const size_t expected = static_cast<size_t>(Width > 0 ? Width : 0) * static_cast<size_t>(Height > 0 ? Height : 0) * 4;
    if (Empty() || Rgba.size() != expected) {
        Log::Error("Pixels: cannot write an empty picture to {}", path);
        return false;
    }
    // A negative stride walks the rows from the last stored (the top one) down to the first.
    const int stride = Width * 4;
    // For 2 x 3 pixels the stride is 8, so rows are read from bytes 16, 8 and 0.
    const std::uint8_t* top = Rgba.data() + static_cast<size_t>(Height - 1) * static_cast<size_t>(stride);
    if (stbi_write_png(path.c_str(), Width, Height, 4, top, -stride) == 0) {
        Log::Error("Pixels: cannot write {}", path);
        return false;
    }
    return true;
}

}  // namespace engine
