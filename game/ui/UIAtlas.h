#pragma once
#include "engine/assets/Font.h"
#include "engine/assets/TextAsset.h"
#include "engine/assets/Texture.h"

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <memory>
#include <string>
#include <vector>

/// One sprite of an atlas with the rectangle and pivot its description line gives.
class SpriteInfo {
public:
    /// `str` is the sprite's description line, or null: rectangle and pivot then stay zero.
    /// A line that cannot be read leaves them zero too; UIAtlas reads lines before it makes these.
    SpriteInfo(std::string name, std::shared_ptr<engine::Sprite> sp, const std::string* str);

    std::string SpName;
    std::shared_ptr<engine::Sprite> CurSprite;
    glm::vec4 CurRect{0.0f};  ///< x, y, width, height
    glm::vec2 PivotVec{0.0f};
};

/// A font with the name it is found by.
class UIFonts {
public:
    UIFonts(std::string name, std::shared_ptr<engine::Font> font) : Name(std::move(name)), Fonts(std::move(font)) {}
    std::string Name;
    std::shared_ptr<engine::Font> Fonts;
};

/// A named atlas: its sprites, each with the first description line that begins with its name.
class UIAtlas {
public:
    /// Builds the atlas; a line that serves a sprite but cannot be read, or a line for a sprite the
    /// folder lacks, is logged with the atlas's name and the line's number. Valid() tells whether
    /// every serving line could be read.
    UIAtlas(std::string name, const std::vector<std::shared_ptr<engine::Sprite>>& sprites,
            const std::vector<std::shared_ptr<engine::TextAsset>>& textAsset);

    /// The sprite of that name, or null with an error.
    const SpriteInfo* GetSprite(const std::string& spriteName) const;
    bool Valid() const { return _valid; }

    std::string AtlasName;
    std::vector<SpriteInfo> SpriteInfos;

private:
    bool _valid = true;
};
