#pragma once
#include "engine/core/Behaviour.h"

#include <glm/glm.hpp>

#include <functional>

namespace Larkspin::VantaSDK {

/// The game's door to cross-promotion; it forwards to the kit's internal component, which it
/// adds to its own scene object when enabled.
class CrossPromoManager : public engine::Behaviour {
public:
    static constexpr glm::vec2 DefaultSquarePosition{400.0f, 600.0f};

    void Initialize(std::function<void()> onDone);
    void ShowInterstitial(std::function<void()> onInterstitialClosed);
    void ShowGdpr(std::function<void()> onGdprClosed);
    bool GetGdprValue();
    bool CheckGdprCountry();
    void RequestSquare();
    /// At the default position, then asks for a square.
    void ShowSquare();
    void ShowSquare(float x, float y);
    void ShowSquare(const glm::vec2& position);
    void ShowSquare(const glm::vec2& position, float scale);
    void ShowSquare(const glm::vec2& position, float scale, float rotation);
    void HideSquare();

protected:
    void OnEnable() override;
};

}  // namespace Larkspin::VantaSDK
