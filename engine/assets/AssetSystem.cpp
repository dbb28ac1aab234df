/*
 * Makes a store current and the engine's scene source, then completes earlier frames' requests at
 * each asynchronous step; the store must outlive it.
 */
#include "engine/assets/AssetSystem.h"

#include "engine/assets/AssetStore.h"
#include "engine/assets/SceneFile.h"
#include "engine/core/Time.h"

namespace engine {

AssetSystem::AssetSystem(Engine& engine, AssetStore& store) : _store(store) {
    AssetStore::SetCurrent(&store);
    UseStoreForScenes(engine.Scenes(), store);
}

void AssetSystem::OnAsyncLoads() { _store.CompletePendingBefore(Time::FrameCount()); }

}  // namespace engine
