/*
 * Fills static stores from the asset store's folders and answers lookups by name from them.
 * LoadAllSprite runs first: atlases, then fonts, then equipment and loose sprites, stopping at the
 * first failure. Lookups in the stores log a miss and give null, while textures and the sprites
 * beside them are requested from the asset store on each call.
 */
#include "game/ui/AtlasManager.h"

bool AtlasManager::LoadAllSprite() {
    allAtlas.clear();
    std::vector<UIAtlas> built;
    for (const std::string& name : allAtlasName) {
        // The atlas "main" is read from "UI/Atlas/main/": its sprites and its description texts
        // come from the same folder.
        std::string folder = std::string(atlasPath) + name + "/";
        UIAtlas atlas(name, GetAllAssetsSync<engine::Sprite>(folder), GetAllAssetsSync<engine::TextAsset>(folder));
        if (!atlas.Valid()) {
            // The store is filled whole or not at all: nothing half-read is ever looked up.
            engine::Log::Error("AtlasManager could not read atlas {}: no atlas is loaded", name);
            return false;
        }
        built.push_back(std::move(atlas));
    }
    // From here the new atlases stay, even if a repeated font name makes the call return false
    // below.
    allAtlas = std::move(built);

    std::map<std::string, UIFonts, std::less<>> fonts;
    for (const auto& font : GetAllAssetsSync<engine::Font>(fontPath)) {
        // emplace refuses a name already present. Fonts gather in a local map, so on a repeat
        // allFonts keeps what it held before.
        if (!fonts.emplace(font->Name(), UIFonts(font->Name(), font)).second) {
            engine::Log::Error("AtlasManager found the font {} twice below {}", font->Name(), fontPath);
            return false;
        }
    }
    allFonts = std::move(fonts);
    LoadEquipSprite();
    return LoadAllAtlas();
}

void AtlasManager::Clear() {
    allAtlas.clear();
    allFonts.clear();
    allEquipSprites.clear();
    allprites.clear();
}

void AtlasManager::LoadEquipSprite() {
    allEquipSprites.clear();
    // emplace keeps the first sprite of a name, so a weapon wins over a helmet or shield with the
    // same name. Without an asset store the map stays empty, and LoadAllSprite is not told.
    for (const std::string* path : {&weaponPath, &helmetPath, &shieldPath}) {
        engine::AssetStore* store = engine::AssetStore::Current();
        if (!store) return;
        for (const auto& sp : store->LoadAll<engine::Sprite>(*path)) allEquipSprites.emplace(sp->Name(), sp);
    }
}

bool AtlasManager::LoadAllAtlas() {
    allprites.clear();
    for (const auto& sp : GetAllAssetsSync<engine::Sprite>(atlasPath)) allprites.emplace(sp->Name(), sp);
    return true;
}

// Only an unknown atlas is logged here; a sprite missing from a known atlas is left to
// UIAtlas::GetSprite.
const SpriteInfo* AtlasManager::GetSprite(const std::string& spriteName, const std::string& atlasName) {
    for (const UIAtlas& a : allAtlas)
        if (a.AtlasName == atlasName) return a.GetSprite(spriteName);
    engine::Log::Error("can not get sprite = {} in atlas = {}", spriteName, atlasName);
    return nullptr;
}

std::shared_ptr<engine::Sprite> AtlasManager::GetAtlasSprite(const std::string& spName) {
    auto it = allprites.find(spName);
    if (it != allprites.end()) return it->second;
    engine::Log::Error("can not get atlas sprite = {}", spName);
    return nullptr;
}

std::shared_ptr<engine::Sprite> AtlasManager::GetEquipSprite(const std::string& equipName) {
    auto it = allEquipSprites.find(equipName);
    if (it != allEquipSprites.end()) return it->second;
    engine::Log::Error("can not get equipName sprite = {}", equipName);
    return nullptr;
}

std::shared_ptr<engine::Font> AtlasManager::GetFont(const std::string& name) {
    auto it = allFonts.find(name);
    if (it != allFonts.end()) return it->second.Fonts;
    engine::Log::Error("can not get font = {}", name);
    return nullptr;
}

std::shared_ptr<engine::Texture> AtlasManager::GetTexture(const std::string& name) {
    engine::AssetStore* store = engine::AssetStore::Current();
    return store ? store->Load<engine::Texture>(texturePath + name) : nullptr;
}

std::shared_ptr<engine::Sprite> AtlasManager::GetSpriteTexture(const std::string& name) {
    engine::AssetStore* store = engine::AssetStore::Current();
    return store ? store->Load<engine::Sprite>(texturePath + name) : nullptr;
}
