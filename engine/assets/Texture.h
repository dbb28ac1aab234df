#pragma once
#include "engine/core/Asset.h"

#include <glm/vec2.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class AssetStore;
struct AssetFile;

/// An RGBA8 picture decoded from PNG or JPEG; rows run from the bottom, as GL samples them.
class Texture : public Asset {
public:
    Texture() = default;
    /// Makes a texture from RGBA8 pixels, bottom row first.
    Texture(int width, int height, std::vector<uint8_t> rgba);

    int Width() const { return _width; }
    int Height() const { return _height; }
    /// width * height * 4 bytes, bottom row first.
    const std::vector<uint8_t>& Pixels() const { return _pixels; }

    /// The largest picture read: at most this many pixels a side...
    static constexpr uint64_t kMaxSide = 8192;
    /// ...and this many in all (64 MiB of pixels).
    static constexpr uint64_t kMaxPixels = uint64_t{4096} * 4096;

    /// Decodes PNG or JPEG bytes (told by their signature); false, with the reason in why, when they
    /// are neither, are damaged or hold a picture past the size limits.
    static bool Decode(std::string_view bytes, Texture& out, std::string* why = nullptr);
    /// Store loader for .png and .jpg files.
    static std::shared_ptr<Asset> LoadFrom(AssetStore& store, const AssetFile& file);

private:
    int _width = 0;
    int _height = 0;
    std::vector<uint8_t> _pixels;
};

/// Rectangle in texture pixels, origin at the bottom left.
struct PixelRect {
    float x = 0, y = 0, width = 0, height = 0;
};

/// A rectangle of a texture with a pivot; a plain picture gives a sprite of its whole texture.
class Sprite : public Asset {
public:
    /// A sprite of the whole texture, pivot at its centre.
    explicit Sprite(std::shared_ptr<Texture> texture);
    /// A sprite of a rectangle of the texture with a pivot (0..1 of the rectangle).
    Sprite(std::shared_ptr<Texture> texture, PixelRect rect, glm::vec2 pivot);

    const std::shared_ptr<Texture>& GetTexture() const { return _texture; }
    const PixelRect& Rect() const { return _rect; }
    /// Pivot as a fraction of the rectangle, (0.5, 0.5) by default.
    glm::vec2 Pivot() const { return _pivot; }
    /// Pixels per world unit (100 by default).
    float PixelsPerUnit() const { return _pixelsPerUnit; }
    void SetPixelsPerUnit(float ppu) { _pixelsPerUnit = ppu; }

    /// Store loader: a picture file as a sprite of its whole texture (shares the texture asset).
    static std::shared_ptr<Asset> LoadWholeTexture(AssetStore& store, const AssetFile& file);
    /// Store loader for .sprite.json: {"texture": path, "rect": [x, y, w, h], "pivot": [x, y], "pixelsPerUnit": n}.
    static std::shared_ptr<Asset> LoadFrom(AssetStore& store, const AssetFile& file);

private:
    std::shared_ptr<Texture> _texture;
    PixelRect _rect;
    glm::vec2 _pivot{0.5f, 0.5f};
    float _pixelsPerUnit = 100.0f;
};

}  // namespace engine
