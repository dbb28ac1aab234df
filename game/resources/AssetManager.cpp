#include "game/resources/AssetManager.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/core/TypeRegistry.h"

#include <exception>
#include <utility>

GLUESORT_REGISTER_COMPONENT(AssetManager, engine::Behaviour);

namespace {

// Carries the loads asked for before the scene's AssetManager has run (or after it is gone).
class AssetLoadRunner : public engine::Behaviour {};

engine::Ref<AssetLoadRunner> g_runner;

// Cached assets may hang on the engine's resources (GL objects), so they go before it does.
class AssetCacheShutdown : public engine::EngineSystem {
public:
    void OnShutdown() override { AssetManager::Clear(); }
};

void WatchShutdown() {
    if (engine::Engine* e = engine::Engine::CurrentOrNull()) e->GetOrAddSystem<AssetCacheShutdown>();
}

}  // namespace

struct AssetManagerAccess {
    static engine::Routine DoGetAsset(std::string assetPath, AssetManager::AssetCallback onGetAsset) {
        engine::AssetStore* store = engine::AssetStore::Current();
        std::shared_ptr<engine::Asset> asset;
        if (store) {
            engine::AssetRequestPtr request = store->LoadAsync(assetPath);
            co_await request;
            asset = request->GetAsset();
        }
        if (!asset) {
            engine::Log::Error("AssetManager  DoGetAsset can not get asset for path = {}", assetPath);
            co_return;
        }
        AssetManager::Deliver(assetPath, asset, onGetAsset, true);
    }
};

std::map<std::string, std::shared_ptr<engine::Asset>, std::less<>>& AssetManager::PathAssetsTab() {
    // Exists from program start, so loads made before the first frame have their cache.
    static std::map<std::string, std::shared_ptr<engine::Asset>, std::less<>> tab;
    return tab;
}

engine::Behaviour* AssetManager::Runner() {
    if (AssetManager* m = instance.Get(); m && m->GetGameObject()->ActiveInHierarchy()) return m;
    if (AssetLoadRunner* r = g_runner.Get()) return r;
    if (!engine::Engine::CurrentOrNull()) return nullptr;
    engine::GameObject* go = engine::GameObject::Create("[AssetManager]");
    engine::DontDestroyOnLoad(go);
    AssetLoadRunner* r = go->AddComponent<AssetLoadRunner>();
    g_runner = r;
    return r;
}

void AssetManager::Deliver(const std::string& path, const std::shared_ptr<engine::Asset>& asset,
                           const AssetCallback& onGetAsset, bool store) {
    if (store) {
        WatchShutdown();
        PathAssetsTab()[path] = asset;
    }
    try {
        onGetAsset(asset);
    } catch (const std::exception& e) {
        engine::Log::Exception("{}", e.what());
    } catch (...) {
        engine::Log::Exception("AssetManager: the callback for {} threw", path);
    }
}

void AssetManager::LoadAssetAsync(std::string_view assetPath, AssetCallback onGetAsset) {
    if (assetPath.empty()) {
        engine::Log::Error("AssetManager GetAssets  assetPath is null!");
        return;
    }
    if (!onGetAsset) {
        engine::Log::Error("AssetManager GetAssets onGetAsset is null!");
        return;
    }
    auto& tab = PathAssetsTab();
    if (auto it = tab.find(assetPath); it != tab.end()) {
        // Copies: the callback may empty the cache, which would pull the entry from under Deliver.
        std::string path = it->first;
        std::shared_ptr<engine::Asset> asset = it->second;
        Deliver(path, asset, onGetAsset, false);
        return;
    }
    engine::Behaviour* runner = Runner();
    if (!runner) {
        engine::Log::Error("AssetManager  DoGetAsset can not get asset for path = {}", assetPath);
        return;
    }
    runner->StartRoutine(AssetManagerAccess::DoGetAsset(std::string(assetPath), std::move(onGetAsset)));
}

std::shared_ptr<engine::Asset> AssetManager::LoadAsset(std::string_view assetPath) {
    if (assetPath.empty()) {
        engine::Log::Error("AssetManager GetAssets  assetPath is null!");
        return nullptr;
    }
    auto& tab = PathAssetsTab();
    if (auto it = tab.find(assetPath); it != tab.end()) return it->second;
    engine::AssetStore* store = engine::AssetStore::Current();
    return store ? store->Load(assetPath) : nullptr;
}

void AssetManager::ClearAssetCache() {
    // The store shares its assets and keeps them loaded, so emptying the cache releases only
    // the cache's own references; destroying the assets would pull them from under the store.
    auto& tab = PathAssetsTab();
    std::vector<std::shared_ptr<engine::Asset>> released;
    released.reserve(tab.size());
    for (auto& [path, asset] : tab) released.push_back(std::move(asset));
    tab.clear();
    released.clear();
}

void AssetManager::Clear() {
    ClearAssetCache();
    instance.Reset();
}

void AssetManager::Start() {
    instance = this;
    PathAssetsTab().clear();
}

void AssetManager::OnDestroy() { Clear(); }
