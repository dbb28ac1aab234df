#pragma once
#include "engine/core/Asset.h"

#include <memory>
#include <string>

namespace engine {

class AssetStore;
struct AssetFile;

/// A TrueType or OpenType font file's bytes; the interface module rasterises them.
class Font : public Asset {
public:
    /// The font file as it is on disk.
    const std::string& Bytes() const { return _bytes; }
    /// True when the bytes start like a TrueType, OpenType or collection file.
    static bool LooksLikeFont(const std::string& bytes);
    /// Store loader for .ttf and .otf files.
    static std::shared_ptr<Asset> LoadFrom(AssetStore& store, const AssetFile& file);

private:
    std::string _bytes;
};

}  // namespace engine
