#pragma once
#include "game/publisher/internal/IAnalyticsManager.h"

#include <memory>
#include <string>
#include <vector>

namespace Larkspin::Internal::Analytics {

/// Sends each event to every analytics back end, in list order. The kit registers exactly one:
/// GameAnalytics.
///
/// Not to be confused with Larkspin::VantaSDK::Analytics::AnalyticsManager (analytics/), the
/// component the game talks to: this one is a plain object the kit owns, which that component
/// forwards to; the game never reaches it directly.
class AnalyticsManager {
public:
    /// Settings-store key that holds 1 once the install events have been sent.
    static constexpr const char* AppInstallEventKey = "AppInstalledEventFired";

    AnalyticsManager();
    ~AnalyticsManager();
    AnalyticsManager(const AnalyticsManager&) = delete;
    AnalyticsManager& operator=(const AnalyticsManager&) = delete;

    /// Starts the back ends, sends the install events once per installation and the launch event
    /// once per start-up, and activates the app with the social SDK.
    void Initialize();
    void InterstitialShowed(const std::string& impressionData);
    void RewardVideoValidated(const std::string& impressionData);
    void BannerLoaded(const std::string& impressionData);
    void InAppPurchaseMade(const std::string& item, const std::string& currency, const std::string& value);
    void ApplicationInstalled();
    void ApplicationSession();
    void SendAttResult(const std::string& eventName);
    void LevelStarted(const std::string& levelName);
    void LevelPassed(const std::string& levelName, int score);
    void LevelFailed(const std::string& levelName, int score);
    void CustomEvent(const std::string& eventName);
    void CustomEvent(const std::string& eventName, float eventValue);

    const std::vector<std::unique_ptr<IAnalyticsManager>>& Managers() const { return _analyticsManagers; }

private:
    std::vector<std::unique_ptr<IAnalyticsManager>> _analyticsManagers;
};

}  // namespace Larkspin::Internal::Analytics
