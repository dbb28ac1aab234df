// The store's first scene, loaded from its file as the program loads it.
#include "data/AudioMrg.h"
#include "world/CameraAdaptation.h"
#include "world/CameraMgr.h"

#include "engine/assets/AssetStore.h"
#include "engine/assets/AssetSystem.h"
#include "engine/assets/CheckAssets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/platform/HeadlessHost.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

using namespace engine;

namespace {

// GLUESORT_ASSETS overrides the store's folder. Without it the path is relative, so the tests must
// then run from the folder that holds assets.
std::string StoreRoot() {
    const char* env = std::getenv("GLUESORT_ASSETS");
    return env ? env : "assets";
}

TEST(MainScene, LoadsTheManagersAndTheInterfaceLayers) {
    AssetStore store(StoreRoot());
    // The current store is a global pointer to this local, so it is cleared again below, once the
    // host has gone.
    AssetStore::SetCurrent(&store);
    ASSERT_EQ(store.Settings().FirstScene, "Main");
    // Capture starts before the host exists and is read after the host's scope closes, so errors
    // logged at start-up, while loading or at teardown all count.
    LogCapture log;
    const TempDir data;
    {
        HostOptions o;
        o.Headless = true;
        o.DataDir = data.Root();
        HeadlessHost host(o);
        host.GetEngine().AddSystem<AssetSystem>(host.GetEngine(), store);
        host.GetEngine().Scenes().LoadSceneAsync("Main", LoadSceneMode::Single);
        // The load was only requested above; the host has to step through frames before the
        // scene's objects can be looked up.
        host.RunSeconds(2.0);

        GameObject* cam = GameObject::FindWithTag("MainCamera");
        ASSERT_NE(cam, nullptr);
        EXPECT_NE(cam->GetComponent<CameraMgr>(), nullptr);
        EXPECT_NE(cam->GetComponent<CameraAdaptation>(), nullptr);
        EXPECT_EQ(Camera::Main(), cam->GetComponent<Camera>());
        EXPECT_GE(cam->GetTransform()->ChildCount(), 1) << "the first child is the win show's target";
        EXPECT_NE(GameObject::Find("UICamera"), nullptr);
        Canvas* canvas = FindObjectOfType<Canvas>();
        ASSERT_NE(canvas, nullptr);
        for (const char* layer : {"UILayer1", "UILayer2", "UILayer3", "UILayer4"}) {
            GameObject* g = GameObject::Find(layer);
            ASSERT_NE(g, nullptr) << layer;
            // GetTransform gives the base type, so the cast is what tells an interface layer from
            // an object with a plain Transform.
            EXPECT_NE(dynamic_cast<RectTransform*>(g->GetTransform()), nullptr) << layer;
            EXPECT_TRUE(g->GetTransform()->IsChildOf(canvas->GetTransform())) << layer;
        }
        EXPECT_NE(AudioMrg::Instance(), nullptr);
        // A non-null instance would not reveal a duplicate player in the scene, so the components
        // are counted too.
        EXPECT_EQ(FindObjectsOfType<AudioMrg>().size(), 1u);
    }
    AssetStore::SetCurrent(nullptr);
    for (const auto& e : log.Entries()) EXPECT_LT(e.level, LogLevel::Error) << e.text;
}

TEST(MainScene, TheWholeStorePassesTheCheck) {
    std::ostringstream out;
    EXPECT_EQ(CheckAssets(StoreRoot(), out), 0) << out.str();
}

}  // namespace
