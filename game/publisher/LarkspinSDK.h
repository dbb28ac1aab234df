#pragma once
#include "engine/core/Behaviour.h"

namespace Larkspin::VantaSDK {

class AdvertisementManager;
class CrossPromoManager;
namespace Analytics {
class AnalyticsManager;
}

/// The publisher's kit on its scene object "LarkspinSDK": when created it adds the
/// cross-promotion, advertisement and analytics components beside itself and starts them.
/// The accessors are null until the kit is set up and once its object is gone.
class LarkspinSDK : public engine::Behaviour {
public:
    static LarkspinSDK* Instance();
    static AdvertisementManager* Advertisement();
    static Analytics::AnalyticsManager* Analytics();
    static CrossPromoManager* CrossPromo();

    /// Starts advertisements, then analytics.
    static void Initialize();

protected:
    void Awake() override;
};

}  // namespace Larkspin::VantaSDK
