#include "engine/ui/GlyphAtlas.h"

#include "engine/assets/Font.h"
#include "engine/core/Asset.h"
#include "engine/core/Log.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstring>
#include <map>
#include <string>

namespace engine {

namespace {
FT_Library Library() {
    // The static initialiser runs once, so a failed start is logged once and stays null for later
    // callers.
    static FT_Library lib = [] {
        FT_Library l = nullptr;
        if (FT_Init_FreeType(&l) != 0) {
            Log::Error("FreeType could not start");
            return static_cast<FT_Library>(nullptr);
        }
        return l;
    }();
    return lib;
}
}  // namespace

struct GlyphAtlas::Face {
    FT_Face face = nullptr;
    ~Face() {
        // The handle is still null when opening the font failed, and then there is nothing to
        // release.
        if (face) FT_Done_Face(face);
    }
};

// Kept on the font asset: its FreeType face and one atlas per pixel size.
struct FontFaces : AssetRuntimeData {
    std::shared_ptr<GlyphAtlas::Face> face;
    // Remembers a failed open so that later calls return null at once without trying or logging
    // again.
    bool failed = false;
    std::map<int, std::unique_ptr<GlyphAtlas>> atlases;
};

GlyphAtlas::~GlyphAtlas() = default;

GlyphAtlas* GlyphAtlas::For(const std::shared_ptr<Font>& font, int pixelSize) {
    if (!font || pixelSize <= 0) return nullptr;
    FontFaces& faces = font->AttachRuntimeData<FontFaces>();
    if (faces.failed) return nullptr;
    if (!faces.face) {
        FT_Library lib = Library();
        auto face = std::make_shared<Face>();
        const std::string& bytes = font->Bytes();
        if (!lib || FT_New_Memory_Face(lib, reinterpret_cast<const FT_Byte*>(bytes.data()), static_cast<FT_Long>(bytes.size()),
                                       0, &face->face) != 0) {
            Log::Error("FreeType cannot read the font '{}'", font->Path().empty() ? font->Name() : font->Path());
            faces.failed = true;
            return nullptr;
        }
        faces.face = std::move(face);
    }
    auto& slot = faces.atlases[pixelSize];
    if (!slot) {
        slot.reset(new GlyphAtlas());
        GlyphAtlas& a = *slot;
        a._face = faces.face;
        a._pixelSize = pixelSize;
        a._pixels.assign(static_cast<size_t>(a._width) * a._height, 0);
        FT_Face f = a._face->face;
        FT_Set_Pixel_Sizes(f, 0, static_cast<FT_UInt>(pixelSize));
        a._ascender = static_cast<float>(f->size->metrics.ascender) / 64.0f;
        a._descender = static_cast<float>(-f->size->metrics.descender) / 64.0f;
        a._lineHeight = static_cast<float>(f->size->metrics.height) / 64.0f;
    }
    return slot.get();
}

// Packs glyphs left to right in rows with a one-pixel gap, so neighbours do not touch. At width
// 256, a 20-pixel glyph with the pen at 236 would need 257, so it opens a new row above the
// tallest glyph of the current one. False means no room at the present height; x and y are then
// left unset.
bool GlyphAtlas::Place(int w, int h, int& x, int& y) {
    if (w + 2 > _width || h + 2 > _height) return false;
    if (_penX + w + 1 > _width) {
        _penX = 1;
        _penY += _rowHeight + 1;
        _rowHeight = 0;
    }
    if (_penY + h + 1 > _height) return false;
    x = _penX;
    y = _penY;
    _penX += w + 1;
    _rowHeight = std::max(_rowHeight, h);
    return true;
}

void GlyphAtlas::Grow() {
    // Doubling the height keeps every placed glyph's pixel position; only its v changes.
    int oldH = _height;
    _height *= 2;
    // The width stays the same, so old rows keep their offsets and the new empty rows follow them.
    _pixels.resize(static_cast<size_t>(_width) * _height, 0);
    for (auto& [cp, g] : _glyphs) {
        // Rescales v to the new height: row 64 of 256 is 0.25, and 0.25 * 256 / 512 gives 0.125.
        // Texture coordinates copied before a growth no longer match.
        g.uvMin.y = g.uvMin.y * oldH / _height;
        g.uvMax.y = g.uvMax.y * oldH / _height;
    }
    ++_version;
}

// The returned pointer stays valid as the map grows, because unordered_map does not move its
// elements. A failed glyph is not stored, so the next call tries it again.
const GlyphInfo* GlyphAtlas::Glyph(char32_t cp) {
    if (auto it = _glyphs.find(cp); it != _glyphs.end()) return &it->second;
    FT_Face f = _face->face;
    // Another atlas sharing this face may have left it at a different size.
    FT_Set_Pixel_Sizes(f, 0, static_cast<FT_UInt>(_pixelSize));
    if (FT_Load_Char(f, cp, FT_LOAD_RENDER) != 0) return nullptr;
    FT_GlyphSlot s = f->glyph;
    const FT_Bitmap& bm = s->bitmap;
    GlyphInfo g;
    g.size = {static_cast<float>(bm.width), static_cast<float>(bm.rows)};
    g.bearing = {static_cast<float>(s->bitmap_left), static_cast<float>(s->bitmap_top)};
    g.advance = static_cast<float>(s->advance.x) / 64.0f;
    // Blank glyphs such as a space have no bitmap; they are stored for their advance alone and
    // leave the version as it is.
    if (bm.width > 0 && bm.rows > 0) {
        int x = 0, y = 0;
        int w = static_cast<int>(bm.width), h = static_cast<int>(bm.rows);
        while (!Place(w, h, x, y)) {
            if (_height >= 4096) {
                Log::Error("glyph atlas of size {} is full", _pixelSize);
                return nullptr;
            }
            Grow();
        }
        // FreeType rows run top down; the atlas is stored bottom row first.
        for (int row = 0; row < h; ++row) {
            // The pitch is the byte step between bitmap rows and can differ from the width, so
            // rows are copied one by one. With y = 1 and h = 10, source row 0 lands in atlas row
            // 10 and row 9 in row 1.
            const uint8_t* src = bm.buffer + static_cast<ptrdiff_t>(row) * bm.pitch;
            uint8_t* dst = &_pixels[static_cast<size_t>(y + (h - 1 - row)) * _width + x];
            std::memcpy(dst, src, static_cast<size_t>(w));
        }
        g.uvMin = {static_cast<float>(x) / _width, static_cast<float>(y) / _height};
        g.uvMax = {static_cast<float>(x + w) / _width, static_cast<float>(y + h) / _height};
        ++_version;
    }
    return &_glyphs.emplace(cp, g).first->second;
}

std::u32string DecodeUtf8(const std::string& s) {
    std::u32string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        // The high bits of the lead byte give the sequence length; 0 marks a byte that cannot
        // start one.
        int len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        if (len == 0 || i + len > s.size()) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
        bool ok = true;
        for (int k = 1; k < len; ++k) {
            unsigned char cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80) ok = false;
            // Each continuation byte adds six bits: C3 A9 starts as 3, then 3 * 64 + 0x29 gives
            // U+00E9.
            cp = (cp << 6) | (cc & 0x3F);
        }
        out.push_back(ok ? cp : 0xFFFD);
        // After a bad sequence only the lead byte is skipped, so C3 41 yields U+FFFD and then a
        // normal 'A'.
        i += ok ? len : 1;
    }
    return out;
}

}  // namespace engine
