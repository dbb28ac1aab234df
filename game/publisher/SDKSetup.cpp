/*
 * Creates the kit's two lasting scene objects from a start-up hook, and takes the shared state
 * down again for tests.
 */
#include "game/publisher/SDKSetup.h"

#include "game/publisher/LarkspinSDK.h"
#include "game/publisher/analytics/AnalyticsManager.h"
#include "game/publisher/gameanalytics/GameAnalytics.h"
#include "game/publisher/internal/LarkspinInternal.h"

#include "engine/core/GameObject.h"
#include "engine/core/StartupHooks.h"

namespace Larkspin::VantaSDK {

namespace {
// Exists for its side effect: initialising it registers the hook, so no other code has to call
// SetupSDK.
const bool registered = engine::RegisterStartupHook(&SDKSetup::SetupSDK);
}  // namespace

void SDKSetup::SetupSDK() {
    // This one check guards both objects; the analytics object is not looked for separately.
    if (engine::GameObject::Find(MainObjectName)) return;
    engine::GameObject* main = engine::GameObject::Create(MainObjectName);
    main->AddComponent<LarkspinSDK>();
    engine::DontDestroyOnLoad(main);

    engine::GameObject* analytics = engine::GameObject::Create(AnalyticsObjectName);
    analytics->AddComponent<GameAnalyticsSDK::GameAnalytics>();
    engine::DontDestroyOnLoad(analytics);
}

void SDKSetup::ResetForTests() {
    GameAnalyticsSDK::GameAnalytics::Shutdown();
    // Level handles point at the internal analytics manager, so they go before the internal state
    // is reset.
    Analytics::AnalyticsManager::ResetLevelsForTests();
    Internal::LarkspinInternal::ResetForTests();
}

}  // namespace Larkspin::VantaSDK
