/*
 * Declares an IAnalyticsManager that is also an engine component and does no reporting.
 * Advertisement, purchase and application events end silently in the empty bodies here, while
 * level, custom and ATT events are logged by the source file.
 */
#pragma once
#include "game/publisher/internal/IAnalyticsManager.h"

#include "engine/core/Behaviour.h"

namespace Larkspin::Internal::Analytics {

/// The attribution back end. The kit never registers it, so it receives nothing.
class AppsFlyerManager : public engine::Behaviour, public IAnalyticsManager {
public:
    bool IsInitialized() const override { return _isInitialized; }
    void SetIsInitialized(bool value) override { _isInitialized = value; }
    // Only raises the flag; no SDK is started and no settings are read.
    void Initialize() override { _isInitialized = true; }
    void InterstitialShowed(const std::string&) override {}
    void RewardVideoValidated(const std::string&) override {}
    void BannerLoaded(const std::string&) override {}
    void InAppPurchaseMade(const std::string&, const std::string&, const std::string&) override {}
    void ApplicationInstalled() override {}
    void ApplicationSession() override {}
    void SendAttResult(const std::string& eventName) override;
    void LevelStarted(const std::string& levelName) override;
    void LevelPassed(const std::string& levelName, int score) override;
    void LevelFailed(const std::string& levelName, int score) override;
    void CustomEvent(const std::string& eventName) override;
    void CustomEvent(const std::string& eventName, float eventValue) override;

private:
    // Reported through IsInitialized but consulted by no event method, so the calls behave the
    // same before and after Initialize.
    bool _isInitialized = false;
};

}  // namespace Larkspin::Internal::Analytics
