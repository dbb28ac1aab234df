/*
 * Lets the kit report ads, purchases, installs, sessions and level progress without knowing which
 * service receives them. An implementation must supply every method except the destructor, if only
 * with an empty body.
 */
#pragma once
#include <string>

namespace Larkspin::Internal::Analytics {

/// One analytics back end behind the kit.
class IAnalyticsManager {
public:
    virtual ~IAnalyticsManager() = default;
    virtual bool IsInitialized() const = 0;
    virtual void SetIsInitialized(bool value) = 0;
    virtual void Initialize() = 0;
    virtual void InterstitialShowed(const std::string& impressionData) = 0;
    virtual void RewardVideoValidated(const std::string& impressionData) = 0;
    virtual void BannerLoaded(const std::string& impressionData) = 0;
    // All three arguments are text, so an implementation that needs a number must parse value
    // itself.
    virtual void InAppPurchaseMade(const std::string& item, const std::string& currency, const std::string& value) = 0;
    virtual void ApplicationInstalled() = 0;
    virtual void ApplicationSession() = 0;
    virtual void SendAttResult(const std::string& eventName) = 0;
    virtual void LevelStarted(const std::string& levelName) = 0;
    virtual void LevelPassed(const std::string& levelName, int score) = 0;
    virtual void LevelFailed(const std::string& levelName, int score) = 0;
    virtual void CustomEvent(const std::string& eventName) = 0;
    // An implementation that overrides just one CustomEvent overload hides the other for calls
    // made through its own type.
    virtual void CustomEvent(const std::string& eventName, float eventValue) = 0;
};

}  // namespace Larkspin::Internal::Analytics
