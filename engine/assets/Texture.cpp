#include "engine/assets/Texture.h"

#include "engine/assets/AssetJson.h"
#include "engine/assets/AssetStore.h"
#include "engine/core/Log.h"

#include <stb_image.h>

#include <cstring>
#include <limits>

namespace engine {

Texture::Texture(int width, int height, std::vector<uint8_t> rgba)
    : _width(width), _height(height), _pixels(std::move(rgba)) {}

bool Texture::Decode(std::string_view bytes, Texture& out) {
    if (bytes.empty() || bytes.size() > static_cast<size_t>(std::numeric_limits<int>::max())) return false;
    int w = 0, h = 0, channels = 0;
    stbi_uc* data = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()), static_cast<int>(bytes.size()),
                                          &w, &h, &channels, 4);
    if (!data) return false;
    const size_t row = static_cast<size_t>(w) * 4;
    out._width = w;
    out._height = h;
    out._pixels.resize(row * static_cast<size_t>(h));
    // stb gives the top row first; flipping here keeps the origin at the bottom left everywhere.
    for (int y = 0; y < h; ++y)
        std::memcpy(out._pixels.data() + row * static_cast<size_t>(h - 1 - y), data + row * static_cast<size_t>(y), row);
    stbi_image_free(data);
    return true;
}

std::shared_ptr<Asset> Texture::LoadFrom(AssetStore& store, const AssetFile& file) {
    std::string bytes;
    if (!store.ReadFile(file, bytes)) return nullptr;
    auto tex = std::make_shared<Texture>();
    if (!Decode(bytes, *tex)) {
        Log::Error("{}: not a picture stb_image can read ({})", file.fileName, stbi_failure_reason());
        return nullptr;
    }
    return tex;
}

Sprite::Sprite(std::shared_ptr<Texture> texture) : _texture(std::move(texture)) {
    if (_texture) _rect = {0, 0, static_cast<float>(_texture->Width()), static_cast<float>(_texture->Height())};
}

Sprite::Sprite(std::shared_ptr<Texture> texture, PixelRect rect, glm::vec2 pivot)
    : _texture(std::move(texture)), _rect(rect), _pivot(pivot) {}

std::shared_ptr<Asset> Sprite::LoadWholeTexture(AssetStore& store, const AssetFile& file) {
    auto tex = store.Load<Texture>(file.path);
    if (!tex) return nullptr;
    return std::make_shared<Sprite>(std::move(tex));
}

std::shared_ptr<Asset> Sprite::LoadFrom(AssetStore& store, const AssetFile& file) {
    nlohmann::json doc;
    if (!ReadJsonAsset(store, file, doc)) return nullptr;
    AssetJsonReader r(file, doc);
    std::string texPath = r.String("texture", "");
    auto tex = texPath.empty() ? nullptr : store.Load<Texture>(texPath);
    if (!tex) {
        r.Error("texture", fmt::format("no texture at \"{}\"", texPath));
        return nullptr;
    }
    PixelRect rect{0, 0, static_cast<float>(tex->Width()), static_cast<float>(tex->Height())};
    if (auto v = r.Floats("rect", 4)) rect = {(*v)[0], (*v)[1], (*v)[2], (*v)[3]};
    glm::vec2 pivot{0.5f, 0.5f};
    if (auto v = r.Floats("pivot", 2)) pivot = {(*v)[0], (*v)[1]};
    auto sprite = std::make_shared<Sprite>(std::move(tex), rect, pivot);
    sprite->SetPixelsPerUnit(r.Float("pixelsPerUnit", 100.0f));
    return sprite;
}

}  // namespace engine
