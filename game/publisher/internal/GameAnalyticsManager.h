/*
 * Callers reach this back end through IAnalyticsManager, and its only state is the _isInitialized
 * flag. IsInitialized and SetIsInitialized just read and write that flag. The reporting methods
 * all return nothing, so a caller gets no result to tell it whether an event went out.
 */
#pragma once
#include "game/publisher/internal/IAnalyticsManager.h"

namespace Larkspin::Internal::Analytics {

/// The back end over the GameAnalytics service.
class GameAnalyticsManager : public IAnalyticsManager {
public:
    bool IsInitialized() const override { return _isInitialized; }
    // Setting the flag neither starts nor stops the service.
    void SetIsInitialized(bool value) override { _isInitialized = value; }
    /// Configures the service from the kit's settings and starts it, once.
    void Initialize() override;
    void InterstitialShowed(const std::string& impressionData) override;
    void RewardVideoValidated(const std::string& impressionData) override;
    void BannerLoaded(const std::string& impressionData) override;
    void InAppPurchaseMade(const std::string& item, const std::string& currency, const std::string& value) override;
    void ApplicationInstalled() override;
    void ApplicationSession() override;
    // The empty body drops the result without a log line.
    void SendAttResult(const std::string&) override {}
    void LevelStarted(const std::string& levelName) override;
    void LevelPassed(const std::string& levelName, int score) override;
    void LevelFailed(const std::string& levelName, int score) override;
    void CustomEvent(const std::string& eventName) override;
    void CustomEvent(const std::string& eventName, float eventValue) override;

private:
    bool _isInitialized = false;
};

}  // namespace Larkspin::Internal::Analytics
