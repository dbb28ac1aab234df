/*
 * Loads a title sprite by path and hands it to an image; after a failed load the image is given a
 * null sprite, so it doesn't keep its earlier title.
 */
#include "game/ui/UIResultTitle.h"

#include "engine/assets/AssetStore.h"
#include "engine/assets/Texture.h"
#include "engine/core/Log.h"
#include "engine/ui/Image.h"

void SetResultTitle(engine::Image* image, std::string_view path) {
    std::shared_ptr<engine::Sprite> sprite;
    if (engine::AssetStore* store = engine::AssetStore::Current()) sprite = store->Load<engine::Sprite>(path);
    if (!sprite) engine::Log::Error("no title sprite {}", path);
    if (image) image->SetSprite(std::move(sprite));
}
