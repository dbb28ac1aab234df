#include "game/publisher/AdvertisementManager.h"

#include "game/publisher/internal/AdvertisementManager.h"
#include "game/publisher/internal/LarkspinInternal.h"

#include "engine/assets/AssetStore.h"
#include "engine/assets/Template.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Routine.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

GLUESORT_REGISTER_COMPONENT(Larkspin::VantaSDK::AdvertisementManager, engine::Behaviour);

namespace Larkspin::VantaSDK {

namespace {
Internal::AdvertisementManager& Internal() { return Internal::LarkspinInternal::Advertisement(); }

// The request can outlive the component, so the routine carries a Ref and resolves it only when
// the callback runs. The parameters are taken by value because a coroutine keeps its own copies
// across the wait; references could dangle.
engine::Routine ShowBannerWhenReady(engine::Ref<AdvertisementManager> self, std::function<void()> onDone) {
    co_await engine::WaitUntil{[] { return Internal().IsSdkInitialized(); }};
    Internal().ShowBanner([self, onDone] {
        if (onDone) onDone();
        // Resolved after onDone, which may itself have destroyed the component. A callback that
        // reads BannerDisplayed still sees the value from before this banner.
        if (AdvertisementManager* m = self.Get()) m->SetBannerDisplayed(true);
    });
}
}  // namespace

void AdvertisementManager::Awake() {
    engine::AssetStore* store = engine::AssetStore::Current();
    auto banner = store ? store->Load<engine::Template>("BannerBackground") : nullptr;
    if (!banner) {
        engine::Log::Error("AdvertisementManager: the template BannerBackground is missing");
        return;
    }
    engine::GameObject* clone = engine::Instantiate(*banner);
    if (!clone) return;
    engine::DontDestroyOnLoad(clone);
    if (auto* image = clone->GetComponentInChildren<engine::Image>(true))
        if (auto* rect = dynamic_cast<engine::RectTransform*>(image->GetTransform())) {
            // The width stays and only the height is replaced: a size of (600, 90) with a
            // configured height of 200 becomes (600, 200).
            glm::vec2 size = rect->SizeDelta();
            rect->SetSizeDelta({size.x, static_cast<float>(Internal::LarkspinInternal::ConfigurationConstants().BannerHeight)});
        }
    // Matches the initial false of _bannerDisplayed. A clone left visible would stay so, since
    // SetBannerDisplayed(false) returns early on an equal value.
    clone->SetActive(false);
    _bannerBackground = engine::Ref<engine::GameObject>(clone);
}

void AdvertisementManager::SetBannerDisplayed(bool value) {
    if (value == _bannerDisplayed) return;
    _bannerDisplayed = value;
    // The flag above changes even when there is no backdrop, so BannerDisplayed still works
    // without the template.
    if (engine::GameObject* backdrop = _bannerBackground.Get()) backdrop->SetActive(value);
}

void AdvertisementManager::Initialize() { Internal().Initialize(); }
bool AdvertisementManager::IsInterstitialAvailable() { return Internal().IsInterstitialAvailable(); }
bool AdvertisementManager::IsRewardedVideoAvailable() { return Internal().IsRewardedVideoAvailable(); }
void AdvertisementManager::ShowInterstitial(std::function<void(bool)> onDone) {
    Internal().ShowInterstitial(std::move(onDone));
}
void AdvertisementManager::ShowRewardedVideo(std::function<void(bool)> rewardedFinished) {
    Internal().ShowRewardedVideo(std::move(rewardedFinished));
}
void AdvertisementManager::ShowTestSuite() { Internal().ShowTestSuite(); }

void AdvertisementManager::HideBanner() {
    Internal().HideBanner(nullptr);
    SetBannerDisplayed(false);
}

void AdvertisementManager::ShowBanner(std::function<void()> onDone) {
    StartRoutine(ShowBannerWhenReady(engine::Ref<AdvertisementManager>(this), std::move(onDone)));
}

void AdvertisementManager::ShowBanner(const engine::Color&, std::function<void()> onDone) { ShowBanner(std::move(onDone)); }

}  // namespace Larkspin::VantaSDK
