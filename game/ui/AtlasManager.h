#pragma once
#include "game/ui/UIAtlas.h"

#include "engine/assets/AssetStore.h"
#include "engine/core/Log.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

/// The interface's stores of atlases, fonts, equipment sprites and loose atlas sprites, filled by
/// LoadAllSprite from fixed folders of the asset store, and loads from the texture folder.
class AtlasManager {
public:
    AtlasManager() = delete;

    inline static const std::vector<std::string> allAtlasName = {"main", "Icons"};
    inline static std::vector<UIAtlas> allAtlas;
    inline static std::string fontPath = "Fonts/";
    inline static std::string texturePath = "UI/Texture/";
    inline static std::map<std::string, UIFonts, std::less<>> allFonts;
    inline static std::string weaponPath = "Sprites/Equips/Weapon/";
    inline static std::string helmetPath = "Sprites/Equips/Helmet/";
    inline static std::string shieldPath = "Sprites/Equips/Shield/";
    inline static std::map<std::string, std::shared_ptr<engine::Sprite>, std::less<>> allEquipSprites;
    static constexpr std::string_view atlasPath = "UI/Atlas/";
    inline static std::map<std::string, std::shared_ptr<engine::Sprite>, std::less<>> allprites;

    /// Fills the atlases, fonts, equipment sprites and atlas sprites. An atlas with a line it cannot
    /// read ends the filling with every atlas left out (logged); false then, or on a font name
    /// found twice.
    static bool LoadAllSprite();
    /// Empties every store.
    static void Clear();

    static const SpriteInfo* GetSprite(const std::string& spriteName, const std::string& atlasName);
    static std::shared_ptr<engine::Sprite> GetAtlasSprite(const std::string& spName);
    static std::shared_ptr<engine::Sprite> GetEquipSprite(const std::string& equipName);
    static std::shared_ptr<engine::Font> GetFont(const std::string& name);
    /// The texture at texturePath + name, or null.
    static std::shared_ptr<engine::Texture> GetTexture(const std::string& name);
    /// The sprite at texturePath + name, or null.
    static std::shared_ptr<engine::Sprite> GetSpriteTexture(const std::string& name);

    template <class T>
    static std::vector<std::shared_ptr<T>> GetAllAssetsSync(std::string_view assetDir) {
        engine::AssetStore* store = engine::AssetStore::Current();
        if (assetDir.empty() || !store) {
            if (assetDir.empty()) engine::Log::Error("AssetManager GetAllAssets  assetDir is null!");
            return {};
        }
        return store->LoadAll<T>(assetDir);
    }
    template <class T>
    static std::shared_ptr<T> GetAssets(std::string_view asset) {
        engine::AssetStore* store = engine::AssetStore::Current();
        if (asset.empty() || !store) {
            if (asset.empty()) engine::Log::Error("AssetManager GetAllAssets  assetDir is null!");
            return nullptr;
        }
        return store->Load<T>(asset);
    }

private:
    static void LoadEquipSprite();
    static bool LoadAllAtlas();
};
