#include "engine/core/Color.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
int Hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
int Byte(float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }
}  // namespace

std::optional<Color> Color::FromHtml(std::string_view text) {
    if (text.empty() || text[0] != '#' || (text.size() != 7 && text.size() != 9)) return std::nullopt;
    float ch[4] = {0, 0, 0, 1};
    for (size_t i = 0; i * 2 + 1 < text.size(); ++i) {
        int hi = Hex(text[1 + i * 2]), lo = Hex(text[2 + i * 2]);
        if (hi < 0 || lo < 0) return std::nullopt;
        ch[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    return Color(ch[0], ch[1], ch[2], ch[3]);
}

std::string Color::ToHtml() const { return fmt::format("#{:02X}{:02X}{:02X}{:02X}", Byte(r), Byte(g), Byte(b), Byte(a)); }

}  // namespace engine
