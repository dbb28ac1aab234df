/*
 * Reads a store file into a string and hands it over, without a copy, as a text asset; a failed
 * read gives null.
 */
#include "engine/assets/TextAsset.h"

#include "engine/assets/AssetStore.h"

namespace engine {

std::shared_ptr<Asset> TextAsset::LoadFrom(AssetStore& store, const AssetFile& file) {
    std::string text;
    if (!store.ReadFile(file, text)) return nullptr;
    return std::make_shared<TextAsset>(std::move(text));
}

}  // namespace engine
