#pragma once
#include "engine/core/Engine.h"

namespace engine {

class AssetStore;

/// Plugs a store into an engine: scenes load from its files and asynchronous loads complete at the
/// frame's asynchronous-work point.
class AssetSystem : public EngineSystem {
public:
    /// Makes the store current and the engine's scene source.
    AssetSystem(Engine& engine, AssetStore& store);
    void OnAsyncLoads() override;
    AssetStore& Store() { return _store; }

private:
    AssetStore& _store;
};

}  // namespace engine
