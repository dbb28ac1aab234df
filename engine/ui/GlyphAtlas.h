#pragma once
#include <glm/vec2.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class Font;

/// One rasterised glyph: where it lies in the atlas and how it sits on the baseline (pixels).
struct GlyphInfo {
    glm::vec2 uvMin{0.0f}, uvMax{0.0f};
    glm::vec2 size{0.0f};     ///< bitmap size
    glm::vec2 bearing{0.0f};  ///< left edge and top edge above the baseline
    float advance = 0.0f;
};

/// Glyphs of one font at one pixel size, rasterised by FreeType on first use into a single-channel
/// atlas that grows as needed. Atlases hang on their font asset and live as long as it does.
class GlyphAtlas {
public:
    /// The atlas of a font at a pixel size; null (logged once) when FreeType cannot read the font.
    static GlyphAtlas* For(const std::shared_ptr<Font>& font, int pixelSize);
    ~GlyphAtlas();

    /// The glyph of a code point (the font's missing-glyph box when it has none); null on failure.
    const GlyphInfo* Glyph(char32_t codePoint);
    /// Distance between baselines, and the extent above and below the baseline (pixels).
    float LineHeight() const { return _lineHeight; }
    float Ascender() const { return _ascender; }
    float Descender() const { return _descender; }
    int PixelSize() const { return _pixelSize; }

    /// Coverage pixels, Width() * Height(), bottom row first as GL samples them.
    const std::vector<uint8_t>& Pixels() const { return _pixels; }
    int Width() const { return _width; }
    int Height() const { return _height; }
    /// Increases when pixels were added, so the renderer knows to upload again.
    uint64_t Version() const { return _version; }

    /// GL texture the interface renderer keeps for this atlas.
    unsigned gpuTexture = 0;
    /// The interface renderer that made gpuTexture.
    uint64_t gpuOwner = 0;
    /// Version() of the pixels last uploaded.
    uint64_t gpuVersion = 0;

private:
    struct Face;
    GlyphAtlas() = default;
    bool Place(int w, int h, int& x, int& y);
    void Grow();

    std::shared_ptr<Face> _face;
    int _pixelSize = 0;
    float _lineHeight = 0, _ascender = 0, _descender = 0;
    std::unordered_map<char32_t, GlyphInfo> _glyphs;
    std::vector<uint8_t> _pixels;
    int _width = 256, _height = 256;
    int _penX = 1, _penY = 1, _rowHeight = 0;
    uint64_t _version = 1;
    friend struct FontFaces;
};

/// Decodes UTF-8 to code points; bad bytes become U+FFFD.
std::u32string DecodeUtf8(const std::string& text);

}  // namespace engine
