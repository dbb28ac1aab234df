#include "game/publisher/internal/GameAnalyticsManager.h"

#include "game/publisher/gameanalytics/GameAnalytics.h"
#include "game/publisher/internal/AnalyticsKeys.h"

#include "engine/platform/HeadlessHost.h"
#include "engine/platform/SettingsStore.h"

#include <cmath>
#include <cstdlib>
#include <limits>

namespace Larkspin::Internal::Analytics {

using GameAnalyticsSDK::GAAdAction;
using GameAnalyticsSDK::GAAdType;
using GameAnalyticsSDK::GameAnalytics;
using GameAnalyticsSDK::GAProgressionStatus;

namespace {
engine::SettingsStore* Store() { return engine::CurrentSettings(); }

int GetInt(const char* key, int fallback) {
    engine::SettingsStore* s = Store();
    return s ? s->GetInt(key, fallback) : fallback;
}

void SetInt(const char* key, int value) {
    if (engine::SettingsStore* s = Store()) s->SetInt(key, value);
}

// A text amount such as "4.99" as the 32-bit integer the business event carries; out of range
// or unreadable gives 0 rather than undefined behaviour.
int AmountOf(const std::string& value) {
    char* end = nullptr;
    double d = std::strtod(value.c_str(), &end);
    if (end == value.c_str() || !std::isfinite(d)) return 0;
    if (d >= static_cast<double>(std::numeric_limits<int>::max()) || d <= static_cast<double>(std::numeric_limits<int>::min()))
        return 0;
    return static_cast<int>(std::lround(d));
}
}  // namespace

void GameAnalyticsManager::Initialize() {
    // A repeated call must not resolve and configure the settings again while a session is
    // running.
    if (_isInitialized) return;
    GameAnalytics::Configure(ResolveGameAnalyticsSettings());
    GameAnalytics::Initialize();
    _isInitialized = true;
}

void GameAnalyticsManager::LevelStarted(const std::string& levelName) {
    if (_isInitialized) GameAnalytics::NewProgressionEvent(GAProgressionStatus::Start, levelName);
}

void GameAnalyticsManager::LevelPassed(const std::string& levelName, int score) {
    if (_isInitialized) GameAnalytics::NewProgressionEvent(GAProgressionStatus::Complete, levelName, score);
}

void GameAnalyticsManager::LevelFailed(const std::string& levelName, int score) {
    if (_isInitialized) GameAnalytics::NewProgressionEvent(GAProgressionStatus::Fail, levelName, score);
}

void GameAnalyticsManager::CustomEvent(const std::string& eventName) {
    if (_isInitialized) GameAnalytics::NewDesignEvent(eventName);
}

void GameAnalyticsManager::CustomEvent(const std::string& eventName, float eventValue) {
    if (_isInitialized) GameAnalytics::NewDesignEvent(eventName, eventValue);
}

void GameAnalyticsManager::ApplicationInstalled() {
    if (GetInt("FirstLaunch", 1) == 1) {
        GameAnalytics::NewDesignEvent("FirstAppLaunch");
        // The mark says the event was sent; a kill between the two must lose the mark, not the event.
        GameAnalytics::WriteNow();
        SetInt("FirstLaunch", 0);
    }
}

void GameAnalyticsManager::ApplicationSession() {
    int n = GetInt("SessionCount", 0) + 1;
    GameAnalytics::NewDesignEvent("AppLaunch", static_cast<float>(n));
    GameAnalytics::WriteNow();
    SetInt("SessionCount", n);
}

void GameAnalyticsManager::InterstitialShowed(const std::string&) {
    // The impression data is not used. The "default" texts are needed because NewAdEvent refuses
    // an empty SDK name or placement.
    GameAnalytics::NewAdEvent(GAAdAction::Show, GAAdType::Interstitial, "default", "default");
}

void GameAnalyticsManager::RewardVideoValidated(const std::string&) {
    GameAnalytics::NewAdEvent(GAAdAction::Show, GAAdType::RewardedVideo, "default", "default");
}

void GameAnalyticsManager::BannerLoaded(const std::string&) {
    GameAnalytics::NewAdEvent(GAAdAction::Show, GAAdType::Banner, "default", "default");
}

void GameAnalyticsManager::InAppPurchaseMade(const std::string& item, const std::string& currency, const std::string& value) {
    // The item is passed as the item type, so "coins" becomes the event id "coins:default".
    GameAnalytics::NewBusinessEvent(currency, AmountOf(value), item, "default", "default");
}

}  // namespace Larkspin::Internal::Analytics
