/*
 * Declares the interface that AdvertisementManager both implements and forwards to, so callers see
 * the same operations with or without an adapter behind it. Show calls report back through
 * callbacks.
 */
#pragma once
#include <functional>

namespace Larkspin::Internal {

struct GameInfos;

enum class ConfigType { Ios = 0, Android = 1 };

/// An advertisement back end (a mediation service's adapter). None ships with the game.
class AdvertisementBase {
public:
    // Virtual because the manager owns its adapter through a pointer to this base.
    virtual ~AdvertisementBase() = default;
    virtual void Initialize() = 0;
    virtual bool IsInterstitialAvailable() = 0;
    virtual void ShowInterstitial(std::function<void(bool)> onShown) = 0;
    virtual bool IsRewardedVideoAvailable() = 0;
    virtual void ShowRewardedVideo(std::function<void(bool)> onRewardedFinished) = 0;
    virtual void ShowBanner(std::function<void()> onShown) = 0;
    virtual void HideBanner(std::function<void()> onHidden) = 0;
    virtual void ShowTestSuite() = 0;
    virtual void RefreshUserConsent(bool result) = 0;

    ConfigType ConfigurationType = ConfigType::Android;
    const GameInfos* Configuration = nullptr;
    // AdvertisementManager never sets this on its adapter and only reads it in IsSdkInitialized.
    bool IsInitialized = false;
};

}  // namespace Larkspin::Internal
