#include "game/ui/AtlasDescription.h"

#include "engine/core/ParseNumber.h"

#include <charconv>
#include <cmath>

namespace AtlasDescription {

namespace {
// Empty fields are kept so that positions hold: "a;;b" gives three fields, and an empty line gives
// one.
std::vector<std::string_view> Fields(std::string_view line) {
    std::vector<std::string_view> out;
    size_t start = 0;
    for (;;) {
        size_t at = line.find(';', start);
        out.push_back(line.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos) return out;
        start = at + 1;
    }
}
bool Blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }
}  // namespace

std::vector<std::string> Lines(const std::vector<std::string>& texts) {
    std::vector<std::string> out;
    for (const std::string& text : texts) {
        size_t start = 0;
        for (;;) {
            // A text that ends in a line feed adds a last empty line, and an empty text adds one
            // too.
            size_t at = text.find('\n', start);
            out.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
            if (at == std::string::npos) break;
            start = at + 1;
        }
    }
    return out;
}

std::string_view LineName(std::string_view line) { return line.substr(0, line.find(';')); }

float Number(std::string_view field) {
    while (!field.empty() && Blank(field.front())) field.remove_prefix(1);
    while (!field.empty() && Blank(field.back())) field.remove_suffix(1);
    if (!field.empty() && field.front() == '+') field.remove_prefix(1);
    float v = 0.0f;
    auto [end, ec] = engine::ParseNumber(field.data(), field.data() + field.size(), v);
    if (ec != std::errc() || end != field.data() + field.size() || !std::isfinite(v)) return 0.0f;
    return v;
}

bool ReadLine(std::string_view line, LineValues& out, std::string& error) {
    if (line.size() > kMaxLineLength) {
        error = "is longer than " + std::to_string(kMaxLineLength) + " characters";
        return false;
    }
    std::vector<std::string_view> f = Fields(line);
    if (f.size() < 11) {
        error = "has " + std::to_string(f.size()) + " fields, needs 11";
        return false;
    }
    out.rect = {Number(f[5]), Number(f[6]), Number(f[7]), Number(f[8])};
    out.pivot = {Number(f[9]), Number(f[10])};
    if (out.rect.z < 0.0f || out.rect.w < 0.0f) {
        error = "has a negative width or height";
        return false;
    }
    // No picture is larger; a rectangle of 3e38 overflows whatever is computed from it.
    static const char* const kNames[] = {"x", "y", "width", "height"};
    for (int i = 0; i < 4; ++i)
        if (std::abs(out.rect[i]) > kMaxSide) {
            error = std::string("has a rectangle ") + kNames[i] + " beyond " + std::to_string(int(kMaxSide)) + " pixels";
            return false;
        }
    return true;
}

}  // namespace AtlasDescription
