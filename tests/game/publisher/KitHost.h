#pragma once
// A headless game with the publisher's kit set up against a local collector, on a data folder
// that outlives the host so that a second start sees the first one's traces.
#include "TestCollector.h"

#include "game/publisher/SDKSetup.h"
#include "support/TempDir.h"

#include "engine/assets/AssetStore.h"
#include "engine/assets/AssetSystem.h"
#include "engine/platform/HeadlessHost.h"

#include <cstdlib>
#include <memory>

// The sandbox keys of the shipped "LarkspinSettings" asset.
inline constexpr const char* kSandboxGameKey = "5c6bcb5402204249437fb5a7a80a4959";
inline constexpr const char* kSandboxSecret = "16813a12f718bc5c620f56944e1abc3ea13ccbac";

class KitHost {
public:
    explicit KitHost(const TempDir& data, const std::string& endpoint)
        : _store(std::getenv("GLUESORT_ASSETS") ? std::getenv("GLUESORT_ASSETS") : "assets") {
        // The collector is named in the data folder, as a release build would name its own.
        data.Write("analytics.json", nlohmann::json({{"GameAnalyticsEndpoint", endpoint}}).dump());
        engine::AssetStore::SetCurrent(&_store);
        engine::HostOptions o;
        o.Headless = true;
        o.DataDir = data.Root();
        _host = std::make_unique<engine::HeadlessHost>(o);
        _host->GetEngine().AddSystem<engine::AssetSystem>(_host->GetEngine(), _store);
    }
    /// Closes the game: the analytics object's end sends what is queued, then the kit is forgotten.
    ~KitHost() { Close(); }

    void Setup() { Larkspin::VantaSDK::SDKSetup::SetupSDK(); }
    engine::HeadlessHost& Host() { return *_host; }
    engine::AssetStore& Store() { return _store; }
    void Close() {
        _host.reset();
        Larkspin::VantaSDK::SDKSetup::ResetForTests();
        engine::AssetStore::SetCurrent(nullptr);
    }

private:
    engine::AssetStore _store;
    std::unique_ptr<engine::HeadlessHost> _host;
};
