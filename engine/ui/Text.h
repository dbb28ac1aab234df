#pragma once
#include "engine/ui/Graphic.h"

#include <glm/vec2.hpp>

#include <memory>
#include <string>
#include <vector>

namespace engine {

class Font;
class GlyphAtlas;

/// Where a block of text sits in its rectangle.
enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

/// Text in a font asset, broken into lines at line feeds, aligned in the element's rectangle.
/// Glyphs are rasterised at the canvas's pixel scale so that text stays sharp on every screen.
class Text : public Graphic {
public:
    /// The font; without one the store's "Fonts/Lato-Regular" is used.
    const std::shared_ptr<Font>& GetFont() const { return _font; }
    void SetFont(std::shared_ptr<Font> font) { _font = std::move(font); }
    const std::string& GetText() const { return _text; }
    void SetText(std::string text);
    /// Size in canvas units (the em height).
    int FontSize() const { return _fontSize; }
    void SetFontSize(int size) { _fontSize = size > 0 ? size : 1; }
    /// The largest size a file may ask for; a glyph far past it would not fit any atlas.
    static constexpr int kMaxFontSize = 1000;
    TextAnchor Alignment() const { return _alignment; }
    void SetAlignment(TextAnchor a) { _alignment = a; }
    /// Factor on the font's distance between lines.
    float LineSpacing() const { return _lineSpacing; }
    void SetLineSpacing(float s) { _lineSpacing = s; }

    /// Width of the widest line, and height of all lines, in canvas units.
    float PreferredWidth();
    float PreferredHeight();
    /// Width a text would take with this component's font and size (for measuring before setting).
    float PreferredWidthOf(const std::string& text);

    void Populate(UIMesh& mesh, float alpha) override;
    static void Reflect(TypeBuilder<Text>& b);

private:
    /// The atlas for the current font, size and canvas scale, and the canvas units per atlas pixel.
    GlyphAtlas* Atlas(float& unitsPerPixel);
    float LineWidth(GlyphAtlas& atlas, const std::u32string& line, float unitsPerPixel);
    /// The text split into decoded lines, kept until the text changes.
    const std::vector<std::u32string>& Lines();

    std::shared_ptr<Font> _font;
    std::string _text;
    int _fontSize = 14;
    TextAnchor _alignment = TextAnchor::UpperLeft;
    float _lineSpacing = 1.0f;
    std::vector<std::u32string> _lines;
    std::vector<float> _widths;
    bool _linesValid = false;
};

}  // namespace engine
