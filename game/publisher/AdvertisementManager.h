#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Color.h"
#include "engine/core/Object.h"

#include <functional>

namespace engine {
class GameObject;
}

namespace Larkspin::VantaSDK {

/// The game's door to advertisements, with the backdrop drawn behind a banner. Requests go to
/// the kit's internal advertisement manager.
class AdvertisementManager : public engine::Behaviour {
public:
    bool BannerDisplayed() const { return _bannerDisplayed; }
    /// Shows or hides the backdrop when the value changes.
    void SetBannerDisplayed(bool value);
    /// The backdrop's clone (null when the "BannerBackground" template is missing).
    engine::GameObject* BannerBackground() const { return _bannerBackground.Get(); }

    void Initialize();
    bool IsInterstitialAvailable();
    bool IsRewardedVideoAvailable();
    void ShowInterstitial(std::function<void(bool)> onDone);
    void ShowRewardedVideo(std::function<void(bool)> rewardedFinished);
    void ShowTestSuite();
    void HideBanner();
    /// Waits until the advertisement back end is initialised, then shows the banner; onDone runs
    /// once it is shown. Without a back end the wait never ends and nothing is shown.
    void ShowBanner(std::function<void()> onDone);
    void ShowBanner(const engine::Color& bannerColor, std::function<void()> onDone);

protected:
    void Awake() override;

private:
    bool _bannerDisplayed = false;
    engine::Ref<engine::GameObject> _bannerBackground;
};

}  // namespace Larkspin::VantaSDK
