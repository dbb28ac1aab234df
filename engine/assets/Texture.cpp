#include "engine/assets/Texture.h"

#include "engine/assets/AssetJson.h"
#include "engine/assets/AssetStore.h"
#include "engine/core/Log.h"

#include <png.h>
#include <turbojpeg.h>

#include <memory>
#include <optional>

namespace engine {

namespace {

constexpr std::string_view kPngSignature{"\x89PNG\r\n\x1a\n", 8};
constexpr std::string_view kJpegSignature{"\xff\xd8\xff", 3};

// Checked from the header, before any pixel is decoded or any buffer made for them.
std::string SizeProblem(uint64_t width, uint64_t height) {
    // The sides are tested before the product, so the multiplication cannot overflow. Both limits
    // count: 8192x2048 is exactly 16,777,216 pixels and passes, while 8192x2049 is refused
    // although each side is within its limit.
    if (width == 0 || height == 0 || width > Texture::kMaxSide || height > Texture::kMaxSide ||
        width * height > Texture::kMaxPixels)
        return fmt::format("a picture of {}x{} pixels; at most {} a side and {} pixels are read", width, height,
                           Texture::kMaxSide, Texture::kMaxPixels);
    // An empty string means the size is fine; both decoders test for that.
    return {};
}

bool DecodePng(std::string_view bytes, int& width, int& height, std::vector<uint8_t>& pixels, std::string& why) {
    png_image image{};
    // libpng checks this field, so it must be set before the read begins.
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
        why = image.message;
        return false;
    }
    if (why = SizeProblem(image.width, image.height); !why.empty()) {
        // A begun read holds libpng memory, which has to be freed when the read is given up before
        // its finish.
        png_image_free(&image);
        return false;
    }
    // Beginning the read filled in the file's own format. Asking for RGBA must come before the
    // stride and size below, since both macros compute from this field: a row 3 pixels wide takes
    // 12 bytes.
    image.format = PNG_FORMAT_RGBA;
    const auto stride = static_cast<png_int_32>(PNG_IMAGE_ROW_STRIDE(image));
    pixels.assign(PNG_IMAGE_SIZE(image), 0);
    // A negative stride stores the rows bottom first, the order GL samples them in.
    if (!png_image_finish_read(&image, nullptr, pixels.data(), -stride, nullptr)) {
        why = image.message;
        png_image_free(&image);
        return false;
    }
    width = static_cast<int>(image.width);
    height = static_cast<int>(image.height);
    return true;
}

bool DecodeJpeg(std::string_view bytes, int& width, int& height, std::vector<uint8_t>& pixels, std::string& why) {
    // The deleter closes the decompressor on each return path below.
    std::unique_ptr<void, int (*)(tjhandle)> handle(tjInitDecompress(), &tjDestroy);
    if (!handle) {
        why = tjGetErrorStr2(nullptr);
        return false;
    }
    auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    int w = 0, h = 0, subsampling = 0, colourspace = 0;
    if (tjDecompressHeader3(handle.get(), data, bytes.size(), &w, &h, &subsampling, &colourspace) != 0) {
        why = tjGetErrorStr2(handle.get());
        return false;
    }
    // A negative side would turn into a huge unsigned number here and be refused as too large.
    if (why = SizeProblem(static_cast<uint64_t>(w), static_cast<uint64_t>(h)); !why.empty()) return false;
    // The decoder is given a pitch of 0, which means rows packed without gaps, so 4 bytes a pixel
    // fit exactly. A nonzero result that is only a warning still counts as success, and the
    // picture is kept.
    pixels.assign(static_cast<size_t>(w) * static_cast<size_t>(h) * 4, 0);
    // A progressive file of endless scans takes endless time; the limit stops it.
    if (tjDecompress2(handle.get(), data, bytes.size(), pixels.data(), w, 0, h, TJPF_RGBA,
                      TJFLAG_BOTTOMUP | TJFLAG_LIMITSCANS) != 0 &&
        tjGetErrorCode(handle.get()) != TJERR_WARNING) {
        why = tjGetErrorStr2(handle.get());
        return false;
    }
    width = w;
    height = h;
    return true;
}

}  // namespace

Texture::Texture(int width, int height, std::vector<uint8_t> rgba) : _width(width), _height(height), _pixels(std::move(rgba)) {}

// Decodes into locals and moves them into the target at the end, so a failed decode leaves the
// target as it was.
bool Texture::Decode(std::string_view bytes, Texture& out, std::string* why) {
    std::string problem;
    int w = 0, h = 0;
    std::vector<uint8_t> pixels;
    bool ok = false;
    if (bytes.starts_with(kPngSignature)) ok = DecodePng(bytes, w, h, pixels, problem);
    else if (bytes.starts_with(kJpegSignature)) ok = DecodeJpeg(bytes, w, h, pixels, problem);
    else problem = "neither a PNG nor a JPEG file";
    if (!ok) {
        if (why) *why = problem.empty() ? "unreadable" : problem;
        return false;
    }
    out._width = w;
    out._height = h;
    out._pixels = std::move(pixels);
    return true;
}

std::shared_ptr<Asset> Texture::LoadFrom(AssetStore& store, const AssetFile& file) {
    std::optional<AssetStore::DecodedPicture> decoded = store.TakeDecodedAhead(file);
    if (!decoded) {
        std::string bytes;
        if (!store.ReadFile(file, bytes)) return nullptr;
        auto tex = std::make_shared<Texture>();
        decoded.emplace();
        if (Decode(bytes, *tex, &decoded->why)) decoded->texture = std::move(tex);
    }
    if (!decoded->texture) Log::Error("{}: not a picture that can be read: {}", file.fileName, decoded->why);
    return std::move(decoded->texture);
}

Sprite::Sprite(std::shared_ptr<Texture> texture) : _texture(std::move(texture)) {
    // Without a texture the rectangle keeps its zero size.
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
    // An empty path and a failed load both end as null, so one error report serves the two.
    auto tex = texPath.empty() ? nullptr : store.Load<Texture>(texPath);
    if (!tex) {
        r.Error("texture", fmt::format("no texture at \"{}\"", texPath));
        return nullptr;
    }
    // The whole texture is the default for a missing rectangle. The size has to be read here,
    // before the texture pointer is moved into the sprite.
    PixelRect rect{0, 0, static_cast<float>(tex->Width()), static_cast<float>(tex->Height())};
    if (auto v = r.Floats("rect", 4)) rect = {(*v)[0], (*v)[1], (*v)[2], (*v)[3]};
    glm::vec2 pivot{0.5f, 0.5f};
    if (auto v = r.Floats("pivot", 2)) pivot = {(*v)[0], (*v)[1]};
    auto sprite = std::make_shared<Sprite>(std::move(tex), rect, pivot);
    sprite->SetPixelsPerUnit(r.Float("pixelsPerUnit", 100.0f));
    return sprite;
}

}  // namespace engine
