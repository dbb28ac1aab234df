#pragma once
#include "engine/core/Behaviour.h"

#include <functional>

namespace Larkspin::Internal {

/// The cross-promotion service's component. Its SDK is not part of the game, so every operation
/// does nothing (callbacks are not called) and the consent queries answer true.
class CrossPromoManager : public engine::Behaviour {
public:
    // The service's own signatures, which take their callbacks by value; the stubs drop them.
    // NOLINTBEGIN(performance-unnecessary-value-param)
    void Initialize(std::function<void()>) {}
    void ShowInterstitial(std::function<void()>) {}
    void ShowGdpr(std::function<void()>) {}
    // NOLINTEND(performance-unnecessary-value-param)
    bool GetGdprValue() { return true; }
    bool CheckGdprCountry();
    void RequestSquare() {}
    void ShowSquare(float, float, float, float) {}
    void HideSquare() {}
};

}  // namespace Larkspin::Internal
