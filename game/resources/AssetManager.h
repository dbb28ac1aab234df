#pragma once
#include "engine/assets/AssetStore.h"
#include "engine/core/Asset.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Log.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// The game's front to the asset store: asynchronous loads that remember what they loaded in a
/// path cache, synchronous loads, and loads of every asset of a type below a folder.
/// One instance is expected in the first scene; loads made before it runs are served all the same.
class AssetManager : public engine::Behaviour {
public:
    /// Receives a loaded asset.
    using AssetCallback = std::function<void(std::shared_ptr<engine::Asset>)>;

    /// Gives the asset to the callback: at once when the path is cached, else after an asynchronous load.
    static void LoadAssetAsync(std::string_view assetPath, AssetCallback onGetAsset);
    /// The cached asset of the path, else a synchronous load that is not cached; null when absent.
    static std::shared_ptr<engine::Asset> LoadAsset(std::string_view assetPath);
    /// A synchronous load of a T; the cache is neither read nor written.
    template <class T>
    static std::shared_ptr<T> LoadAsset(std::string_view assetPath) {
        if (assetPath.empty()) {
            engine::Log::Error("AssetManager GetAssets  assetPath is null!");
            return nullptr;
        }
        engine::AssetStore* store = engine::AssetStore::Current();
        return store ? store->Load<T>(assetPath) : nullptr;
    }
    /// Every T below the folder, in the store's order; nothing for an empty folder name.
    template <class T>
    static std::optional<std::vector<std::shared_ptr<T>>> LoadAllAssetsSync(std::string_view assetDir) {
        if (assetDir.empty()) {
            engine::Log::Error("AssetManager GetAllAssets  assetDir is null!");
            return std::nullopt;
        }
        engine::AssetStore* store = engine::AssetStore::Current();
        if (!store) return std::vector<std::shared_ptr<T>>{};
        return store->LoadAll<T>(assetDir);
    }
    /// Empties the cache.
    static void ClearAssetCache();
    /// Empties the cache and forgets the instance.
    static void Clear();

    /// Number of cached paths.
    static size_t CachedCount() { return PathAssetsTab().size(); }
    /// The component that runs the asynchronous loads, or null.
    static AssetManager* Instance() { return instance.Get(); }

protected:
    /// Becomes the instance and starts an empty cache.
    void Start() override;
    /// Empties the cache and forgets the instance.
    void OnDestroy() override;

private:
    friend struct AssetManagerAccess;
    static std::map<std::string, std::shared_ptr<engine::Asset>, std::less<>>& PathAssetsTab();
    /// Where an asynchronous load runs: the instance, else a hidden runner that outlives scene loads.
    static engine::Behaviour* Runner();
    /// Stores the asset and hands it on; what the callback throws goes to the exception log.
    static void Deliver(const std::string& path, const std::shared_ptr<engine::Asset>& asset, const AssetCallback& onGetAsset,
                        bool store);

    inline static engine::Ref<AssetManager> instance;
};
