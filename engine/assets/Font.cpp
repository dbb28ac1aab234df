/*
 * Loads a font by reading the whole file into the asset and keeping it only when its first bytes
 * pass a signature check.
 */
#include "engine/assets/Font.h"

#include "engine/assets/AssetStore.h"
#include "engine/core/Log.h"

namespace engine {

bool Font::LooksLikeFont(const std::string& b) {
    if (b.size() < 12) return false;
    std::string_view tag(b.data(), 4);
    // The explicit length matters: built from the bare literal, the view would end at its leading
    // zero byte and be empty.
    return tag == std::string_view("\0\1\0\0", 4) || tag == "OTTO" || tag == "true" || tag == "ttcf";
}

std::shared_ptr<Asset> Font::LoadFrom(AssetStore& store, const AssetFile& file) {
    auto font = std::make_shared<Font>();
    if (!store.ReadFile(file, font->_bytes)) return nullptr;
    if (!LooksLikeFont(font->_bytes)) {
        Log::Error("{}: not a TrueType or OpenType font", file.fileName);
        return nullptr;
    }
    return font;
}

}  // namespace engine
