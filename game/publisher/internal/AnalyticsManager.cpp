/*
 * Passes each analytics event on to the registered back ends and runs the start-up sequence.
 * Initialize starts the back ends first, then sends the install and launch events through the same
 * forwarding methods that callers use, and finally activates the Facebook bridge. The level,
 * purchase, advertisement and custom calls keep no state here; filtering is left to the back ends.
 */
#include "game/publisher/internal/AnalyticsManager.h"

#include "game/publisher/internal/GameAnalyticsManager.h"

#include "engine/core/Log.h"
#include "engine/platform/FacebookBridge.h"
#include "engine/platform/HeadlessHost.h"
#include "engine/platform/SettingsStore.h"

namespace Larkspin::Internal::Analytics {

// The back end is only created here; it is started in Initialize.
AnalyticsManager::AnalyticsManager() { _analyticsManagers.push_back(std::make_unique<GameAnalyticsManager>()); }

AnalyticsManager::~AnalyticsManager() = default;

void AnalyticsManager::Initialize() {
    // Must come before the events below, because GameAnalytics drops whatever arrives before its
    // own initialisation.
    for (auto& m : _analyticsManagers) m->Initialize();
    engine::SettingsStore* store = engine::CurrentSettings();
    // Without a settings store the install step runs at each start, as there is nowhere to
    // remember it.
    if (!store || store->GetInt(AppInstallEventKey, 0) != 1) {
        ApplicationInstalled();
        // Written after the event calls, so a run that ends before this line tries the install
        // step again next time.
        if (store) store->SetInt(AppInstallEventKey, 1);
    }
    ApplicationSession();

    engine::FacebookBridge& facebook = engine::Facebook();
    // An initialised bridge is activated directly; otherwise activation waits for the Init
    // callback, which checks the state again because Init may have failed.
    if (facebook.IsInitialized()) {
        facebook.ActivateApp();
        return;
    }
    // The callback captures nothing and fetches the bridge anew, so it does not depend on this
    // manager's lifetime.
    facebook.Init([] {
        engine::FacebookBridge& fb = engine::Facebook();
        if (fb.IsInitialized()) fb.ActivateApp();
        else engine::Log::Info("Failed to initialize facebook sdk");
    });
}

void AnalyticsManager::InterstitialShowed(const std::string& impressionData) {
    for (auto& m : _analyticsManagers) m->InterstitialShowed(impressionData);
}
void AnalyticsManager::RewardVideoValidated(const std::string& impressionData) {
    for (auto& m : _analyticsManagers) m->RewardVideoValidated(impressionData);
}
void AnalyticsManager::BannerLoaded(const std::string& impressionData) {
    for (auto& m : _analyticsManagers) m->BannerLoaded(impressionData);
}
void AnalyticsManager::InAppPurchaseMade(const std::string& item, const std::string& currency, const std::string& value) {
    for (auto& m : _analyticsManagers) m->InAppPurchaseMade(item, currency, value);
}
// Sends unconditionally; the once-per-installation check on the stored key is in Initialize, so a
// direct call bypasses it.
void AnalyticsManager::ApplicationInstalled() {
    for (auto& m : _analyticsManagers) m->ApplicationInstalled();
}
void AnalyticsManager::ApplicationSession() {
    for (auto& m : _analyticsManagers) m->ApplicationSession();
}
void AnalyticsManager::SendAttResult(const std::string& eventName) {
    for (auto& m : _analyticsManagers) m->SendAttResult(eventName);
}
void AnalyticsManager::LevelStarted(const std::string& levelName) {
    for (auto& m : _analyticsManagers) m->LevelStarted(levelName);
}
void AnalyticsManager::LevelPassed(const std::string& levelName, int score) {
    for (auto& m : _analyticsManagers) m->LevelPassed(levelName, score);
}
void AnalyticsManager::LevelFailed(const std::string& levelName, int score) {
    for (auto& m : _analyticsManagers) m->LevelFailed(levelName, score);
}
void AnalyticsManager::CustomEvent(const std::string& eventName) {
    for (auto& m : _analyticsManagers) m->CustomEvent(eventName);
}
// A separate overload, so that back ends can tell an event without a value from one whose value is
// 0.
void AnalyticsManager::CustomEvent(const std::string& eventName, float eventValue) {
    for (auto& m : _analyticsManagers) m->CustomEvent(eventName, eventValue);
}

}  // namespace Larkspin::Internal::Analytics
