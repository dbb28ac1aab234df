#pragma once
#include "game/publisher/internal/AdvertisementBase.h"

#include <chrono>
#include <memory>
#include <optional>

namespace Larkspin::Internal {

/// The kit's advertisement front: forwards to the back end, keeps interstitials at least the
/// configured delay apart and reports shown banners to analytics. Without a back end (the shipped
/// game) every request takes the logged no-back-end branch.
class AdvertisementManager : public AdvertisementBase {
public:
    using Clock = std::chrono::system_clock;

    AdvertisementManager();
    ~AdvertisementManager() override;

    void Initialize() override;
    bool IsInterstitialAvailable() override;
    void ShowInterstitial(std::function<void(bool)> onShown) override;
    bool IsRewardedVideoAvailable() override;
    void ShowRewardedVideo(std::function<void(bool)> onRewardedFinished) override;
    void ShowBanner(std::function<void()> onShown) override;
    void HideBanner(std::function<void()> onHidden) override;
    void ShowTestSuite() override;
    void RefreshUserConsent(bool result) override;
    /// The back end's own initialised flag; false without one.
    bool IsSdkInitialized() const;

    /// Installs a back end (null removes it).
    void SetBackEnd(std::unique_ptr<AdvertisementBase> backEnd);
    /// The clock the interstitial delay is measured on (the local time unless a test sets one).
    void SetClock(std::function<Clock::time_point()> now);

private:
    std::unique_ptr<AdvertisementBase> _advertisement;
    // Empty until the first interstitial completes: "never shown" is any time ago.
    std::optional<Clock::time_point> _lastInterstitialShowed;
    std::function<Clock::time_point()> _now;
};

}  // namespace Larkspin::Internal
