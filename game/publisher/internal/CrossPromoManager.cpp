/*
 * Answers the GDPR country check with a constant true and logs that the SDK is absent.
 */
#include "game/publisher/internal/CrossPromoManager.h"

#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"

GLUESORT_REGISTER_COMPONENT(Larkspin::Internal::CrossPromoManager, engine::Behaviour);

namespace Larkspin::Internal {

bool CrossPromoManager::CheckGdprCountry() {
    engine::Log::Info("Cross Promo sdk is not imported, will return default value: true");
    return true;
}

}  // namespace Larkspin::Internal
