#pragma once
#include "game/publisher/LarkspinConfig.h"

#include <memory>

namespace Larkspin::Internal {

namespace Analytics {
class AnalyticsManager;
}
class AdvertisementManager;
class CrossPromoManager;

/// The kit's shared configuration and internal managers, filled the first time any is asked for.
class LarkspinInternal {
public:
    LarkspinInternal() = delete;
    /// The "LarkspinSettings" asset's record; null when the asset is absent.
    static const GameInfos* ConfigurationObject();
    /// The "LarkspinConstants" asset's record, or the defaults when it is absent.
    static const VantaSDK::LarkspinCustomConstants& ConfigurationConstants();
    static Analytics::AnalyticsManager& Analytics();
    static AdvertisementManager& Advertisement();
    /// Set by the public cross-promotion component when it is enabled; null before and once it is gone.
    static CrossPromoManager* CrossPromo();
    static void SetCrossPromo(CrossPromoManager* manager);

    /// Forgets everything, so that tests can start the kit again.
    static void ResetForTests();
};

}  // namespace Larkspin::Internal
