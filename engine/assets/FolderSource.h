#pragma once
#include "engine/assets/AssetSource.h"

namespace engine {

/// A store folder on disk, walked once when it opens; dot files and dot folders are left out.
class FolderSource : public AssetSource {
public:
    explicit FolderSource(const std::string& root);
    bool Read(std::string_view fileName, std::string& out) const override;
};

}  // namespace engine
