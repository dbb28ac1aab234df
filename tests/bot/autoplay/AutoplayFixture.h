#pragma once
// The real game headless, from its first scene, on a throw-away data folder, with the autoplayer
// at the pointer: the same wiring as the program's.
#include "bot/Autoplayer.h"

#include "game/data/GameDataAdapter.h"

#include "engine/assets/AssetStore.h"
#include "engine/assets/AssetSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/platform/HeadlessHost.h"
#include "engine/platform/SettingsStore.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>

class AutoplayFixture : public ::testing::Test {
protected:
    static std::string StoreRoot() {
        const char* env = std::getenv("GLUESORT_ASSETS");
        return env ? env : "assets";
    }

    /// What the settings store holds under key on disk (as a later process would read it).
    int Stored(const std::string& key, int fallback = -1) const {
        engine::SettingsStore store;
        store.Open(data.Path());
        return store.HasKey(key) ? store.GetInt(key) : fallback;
    }
    void Store(const std::string& key, int value) const {
        engine::SettingsStore store;
        store.Open(data.Path());
        store.SetInt(key, value);
    }

    /// Starts the game and lets the autoplayer play until it is done, or until the game time
    /// limit (a guard: the player gives up long before). `more` runs after each frame once the
    /// player is done and says whether to go on.
    void Play(bot::Autoplayer::Settings settings, double limit, const std::function<bool()>& more = {}) {
        engine::AssetStore assets(StoreRoot());
        engine::AssetStore::SetCurrent(&assets);
        {
            engine::HostOptions o;
            o.Headless = true;
            o.Width = 540;
            o.Height = 960;
            o.DataDir = data.Root();
            engine::HeadlessHost host(o);
            host.GetEngine().AddSystem<engine::AssetSystem>(host.GetEngine(), assets);
            auto loaded = host.GetEngine().Scenes().SceneLoaded.Connect(
                [this](engine::Scene& scene, engine::LoadSceneMode) { ++loads[scene.Name()]; });
            player = std::make_unique<bot::Autoplayer>(settings,
                                                       [](const engine::PointerInput& e) { engine::Input::Get().Push(e); });
            host.GetEngine().Scenes().LoadSceneAsync(assets.Settings().FirstScene, engine::LoadSceneMode::Single);
            while (host.HostTime() < limit) {
                host.Step();
                if (everyFrame) everyFrame(host);
                player->Tick(host.HostTime());
                if (player->Finished() && !(more && more())) break;
            }
            gameTime = host.HostTime();
            loaded.Disconnect();
        }
        engine::AssetStore::SetCurrent(nullptr);
    }

    TempDir data;
    std::function<void(engine::HeadlessHost&)> everyFrame;  // after each frame, before the player looks
    std::unique_ptr<bot::Autoplayer> player;
    std::map<std::string, int> loads;  // level scene loads by name
    double gameTime = 0.0;
};
