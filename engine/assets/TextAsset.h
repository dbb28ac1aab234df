#pragma once
#include "engine/core/Asset.h"

#include <memory>
#include <string>

namespace engine {

class AssetStore;
struct AssetFile;

/// A text file of the store (.txt, .json and the other text forms), held as its bytes.
class TextAsset : public Asset {
public:
    /// Makes a text asset from its content.
    explicit TextAsset(std::string text) : _text(std::move(text)) {}
    /// The whole file as it is on disk.
    const std::string& Text() const { return _text; }

    /// Store loader: reads the file as text.
    static std::shared_ptr<Asset> LoadFrom(AssetStore& store, const AssetFile& file);

private:
    std::string _text;
};

}  // namespace engine
