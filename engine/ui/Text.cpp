#include "engine/ui/Text.h"

#include "engine/assets/AssetStore.h"
#include "engine/assets/Font.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GlyphAtlas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIMesh.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace engine {

GLUESORT_REGISTER_COMPONENT(Text, Graphic);
GLUESORT_REGISTER_ENUM(TextAnchor, {{"UpperLeft", TextAnchor::UpperLeft},
                                    {"UpperCenter", TextAnchor::UpperCenter},
                                    {"UpperRight", TextAnchor::UpperRight},
                                    {"MiddleLeft", TextAnchor::MiddleLeft},
                                    {"MiddleCenter", TextAnchor::MiddleCenter},
                                    {"MiddleRight", TextAnchor::MiddleRight},
                                    {"LowerLeft", TextAnchor::LowerLeft},
                                    {"LowerCenter", TextAnchor::LowerCenter},
                                    {"LowerRight", TextAnchor::LowerRight}});

namespace {
// Starts with one line, so the result is never empty and callers may subtract one from its size.
// "a\r\nb\n" gives "a", "b" and an empty third line; carriage returns are dropped wherever they
// stand.
std::vector<std::u32string> SplitLines(const std::string& text) {
    std::vector<std::u32string> lines(1);
    for (char32_t c : DecodeUtf8(text)) {
        if (c == U'\n') lines.emplace_back();
        else if (c != U'\r') lines.back().push_back(c);
    }
    return lines;
}
}  // namespace

void Text::Reflect(TypeBuilder<Text>& b) {
    b.Field("_font", &Text::_font);
    // Bound to the setter, since a direct write to the field would leave the old string's lines
    // marked valid.
    b.Property("_text", &Text::GetText, &Text::SetText);
    b.Property("_fontSize", &Text::FontSize, &Text::SetFontSize).Range(1, kMaxFontSize);
    b.Field("_alignment", &Text::_alignment);
    b.Field("_lineSpacing", &Text::_lineSpacing);
}

void Text::SetText(std::string text) {
    if (text == _text) return;
    _text = std::move(text);
    _linesValid = false;
}

const std::vector<std::u32string>& Text::Lines() {
    if (!_linesValid) {
        _lines = SplitLines(_text);
        _linesValid = true;
    }
    return _lines;
}

// The factor is taken from the rounded pixel size, so rounding does not change the laid-out size.
// With size 14 and scale 1.25, 17.5 rounds to 18 pixels and the factor is 14/18, about 0.78. A
// default font loaded here stays in _font.
GlyphAtlas* Text::Atlas(float& unitsPerPixel) {
    if (!_font)
        if (AssetStore* store = AssetStore::Current()) _font = store->Load<Font>("Fonts/Lato-Regular");
    Canvas* canvas = GetCanvas();
    float scale = canvas ? canvas->ScaleFactor() : 1.0f;
    // At least one pixel, which also keeps the division below from dividing by zero.
    int px = std::max(1, static_cast<int>(std::lround(_fontSize * scale)));
    unitsPerPixel = static_cast<float>(_fontSize) / static_cast<float>(px);
    return GlyphAtlas::For(_font, px);
}

// Characters without a glyph add no width; Populate skips them too, so the pen travels exactly the
// measured width.
float Text::LineWidth(GlyphAtlas& atlas, const std::u32string& line, float upp) {
    float w = 0.0f;
    for (char32_t c : line)
        if (const GlyphInfo* g = atlas.Glyph(c)) w += g->advance * upp;
    return w;
}

float Text::PreferredWidthOf(const std::string& text) {
    float upp = 1.0f;
    GlyphAtlas* atlas = Atlas(upp);
    if (!atlas) return 0.0f;
    float w = 0.0f;
    for (auto& line : SplitLines(text)) w = std::max(w, LineWidth(*atlas, line, upp));
    return w;
}

float Text::PreferredWidth() {
    float upp = 1.0f;
    GlyphAtlas* atlas = Atlas(upp);
    if (!atlas) return 0.0f;
    float w = 0.0f;
    for (auto& line : Lines()) w = std::max(w, LineWidth(*atlas, line, upp));
    return w;
}

float Text::PreferredHeight() {
    float upp = 1.0f;
    GlyphAtlas* atlas = Atlas(upp);
    if (!atlas) return 0.0f;
    size_t n = Lines().size();
    return (atlas->Ascender() + atlas->Descender()) * upp +
           atlas->LineHeight() * upp * _lineSpacing * static_cast<float>(n - 1);
}

void Text::Populate(UIMesh& mesh, float alpha) {
    RectTransform* rt = GetRectTransform();
    if (!rt || _text.empty()) return;
    float upp = 1.0f;
    GlyphAtlas* atlas = Atlas(upp);
    if (!atlas) return;
    const auto& lines = Lines();
    const UIRect r = rt->Rect();
    const float lineStep = atlas->LineHeight() * upp * _lineSpacing;
    const float blockHeight = (atlas->Ascender() + atlas->Descender()) * upp + lineStep * static_cast<float>(lines.size() - 1);
    // The enum runs row by row, three columns each: MiddleRight is 5, so column 2 (right) and row
    // 1 (middle).
    const int column = static_cast<int>(_alignment) % 3;
    const int row = static_cast<int>(_alignment) / 3;
    // For a rectangle from -50 to 50 and a block 40 high, the top is 50 for upper, 20 for middle
    // and -10 for lower.
    float top = row == 0 ? r.y + r.height : row == 1 ? r.y + (r.height + blockHeight) * 0.5f : r.y + blockHeight;
    float baseline = top - atlas->Ascender() * upp;
    const glm::mat4& m = rt->LocalToWorldMatrix();
    const glm::vec4 color = ToVec4(DrawColor(), alpha);
    UITextureRef tex{nullptr, atlas};
    // Every glyph is loaded before any quad is made: loading may grow the atlas and move uvs.
    std::vector<float>& widths = _widths;
    widths.clear();
    for (auto& line : lines) widths.push_back(LineWidth(*atlas, line, upp));
    for (size_t li = 0; li < lines.size(); ++li) {
        const auto& line = lines[li];
        float width = widths[li];
        float pen = column == 0 ? r.x : column == 1 ? r.x + (r.width - width) * 0.5f : r.x + r.width - width;
        for (char32_t c : line) {
            const GlyphInfo* g = atlas->Glyph(c);
            if (!g) continue;
            // Glyphs with no area, such as a space, make no quad but still advance the pen.
            if (g->size.x > 0 && g->size.y > 0) {
                glm::vec2 min(pen + g->bearing.x * upp, baseline + (g->bearing.y - g->size.y) * upp);
                glm::vec2 max = min + g->size * upp;
                mesh.AddQuad(m, min, max, {g->uvMin.x, g->uvMin.y, g->uvMax.x, g->uvMax.y}, color, tex);
            }
            pen += g->advance * upp;
        }
        baseline -= lineStep;
    }
}

}  // namespace engine
