#pragma once
// Pictures made in memory for the asset tests.
#include <stb_image_write.h>

#include <string>
#include <vector>

namespace asset_test {

/// A PNG of w x h RGBA pixels whose bytes run from `shade` in steps of 7 (wrapping), so pictures of
/// other shades or sizes differ.
inline std::string Png(int w, int h, unsigned char shade) {
    std::vector<unsigned char> px(static_cast<size_t>(w * h * 4));
    for (size_t i = 0; i < px.size(); ++i) px[i] = static_cast<unsigned char>(shade + i * 7);
    std::string out;
    stbi_write_png_to_func(
        [](void* ctx, void* data, int size) {
            static_cast<std::string*>(ctx)->append(static_cast<char*>(data), static_cast<size_t>(size));
        },
        &out, w, h, 4, px.data(), w * 4);
    return out;
}

}  // namespace asset_test
