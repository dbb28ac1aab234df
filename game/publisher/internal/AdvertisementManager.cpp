/*
 * Forwards advertisement requests to an optional back end and answers them itself when none is
 * installed. Availability queries then return false, and interstitial and rewarded requests call
 * back with false, so callers are not left waiting. Finished interstitials and rewarded videos
 * share one timestamp, which ShowInterstitial compares with the configured delay.
 */
#include "game/publisher/internal/AdvertisementManager.h"

#include "game/publisher/internal/AnalyticsManager.h"
#include "game/publisher/internal/LarkspinInternal.h"

#include "engine/core/Log.h"

namespace Larkspin::Internal {

namespace {
void NotPresent() { engine::Log::Info("Advertisement configuration not present"); }
void NoPresent() { engine::Log::Info("Advertisement configuration no present"); }
}  // namespace

AdvertisementManager::AdvertisementManager() : _now([] { return Clock::now(); }) {
    ConfigurationType = ConfigType::Android;
    // Fetched once here, so the configuration object has to be available before the manager is
    // constructed.
    Configuration = LarkspinInternal::ConfigurationObject();
}

AdvertisementManager::~AdvertisementManager() = default;

void AdvertisementManager::SetBackEnd(std::unique_ptr<AdvertisementBase> backEnd) { _advertisement = std::move(backEnd); }

void AdvertisementManager::SetClock(std::function<Clock::time_point()> now) { _now = std::move(now); }

bool AdvertisementManager::IsSdkInitialized() const { return _advertisement && _advertisement->IsInitialized; }

void AdvertisementManager::Initialize() {
    if (!_advertisement) return NotPresent();
    _advertisement->Initialize();
}

bool AdvertisementManager::IsInterstitialAvailable() {
    if (!_advertisement) {
        NotPresent();
        return false;
    }
    return _advertisement->IsInterstitialAvailable();
}

void AdvertisementManager::ShowInterstitial(std::function<void(bool)> onShown) {
    if (!_advertisement) {
        if (onShown) onShown(false);
        return NotPresent();
    }
    int delay = LarkspinInternal::ConfigurationConstants().InterstitialDelay;
    // With a delay of 30 and a last finish at 12:00:00, a request at 12:00:29 is answered with
    // false and one at 12:00:30 goes through. An empty timestamp skips the test, so the first
    // request is not held back.
    if (_lastInterstitialShowed && _now() - *_lastInterstitialShowed < std::chrono::seconds(delay)) {
        if (onShown) onShown(false);
        return;
    }
    // The callback captures this, so the manager must still exist when the back end reports.
    _advertisement->ShowInterstitial([this, onShown](bool result) {
        if (onShown) onShown(result);
        // Set after onShown has run, so an interstitial requested from inside onShown is still
        // measured against the previous finish.
        _lastInterstitialShowed = _now();
    });
}

bool AdvertisementManager::IsRewardedVideoAvailable() {
    if (!_advertisement) {
        NotPresent();
        return false;
    }
    return _advertisement->IsRewardedVideoAvailable();
}

void AdvertisementManager::ShowRewardedVideo(std::function<void(bool)> onRewardedFinished) {
    if (!_advertisement) {
        if (onRewardedFinished) onRewardedFinished(false);
        return NoPresent();
    }
    _advertisement->ShowRewardedVideo([this, onRewardedFinished](bool result) {
        if (onRewardedFinished) onRewardedFinished(result);
        // Writes the interstitial timestamp on purpose of the shared delay: a finished rewarded
        // video also holds back the next interstitial.
        _lastInterstitialShowed = _now();
    });
}

void AdvertisementManager::ShowBanner(std::function<void()> onShown) {
    if (!_advertisement) {
        // The caller is told to go on even though no banner exists; analytics gets no event on
        // this path.
        if (onShown) onShown();
        return NotPresent();
    }
    _advertisement->ShowBanner([onShown] {
        // Reported from the back end's callback rather than at the request, so a banner that never
        // shows is not counted.
        LarkspinInternal::Analytics().BannerLoaded("");
        if (onShown) onShown();
    });
}

void AdvertisementManager::HideBanner(std::function<void()>) {
    if (_advertisement) _advertisement->HideBanner(nullptr);
}

void AdvertisementManager::ShowTestSuite() {
    if (!_advertisement) return NoPresent();
    _advertisement->ShowTestSuite();
}

void AdvertisementManager::RefreshUserConsent(bool result) {
    if (_advertisement) _advertisement->RefreshUserConsent(result);
}

}  // namespace Larkspin::Internal
