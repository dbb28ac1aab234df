/*
 * Forwards cross-promotion calls to an internal component on the same scene object. OnEnable finds
 * or adds that component and publishes it in the kit's shared state, where every later call looks
 * it up again. Until then requests do nothing and the two GDPR queries answer true. The square
 * overloads fill in missing values and end in the one that takes position, scale and rotation.
 */
#include "game/publisher/CrossPromoManager.h"

#include "game/publisher/internal/CrossPromoManager.h"
#include "game/publisher/internal/LarkspinInternal.h"

#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"

GLUESORT_REGISTER_COMPONENT(Larkspin::VantaSDK::CrossPromoManager, engine::Behaviour);

namespace Larkspin::VantaSDK {

namespace {
Internal::CrossPromoManager* Internal() { return Internal::LarkspinInternal::CrossPromo(); }
}  // namespace

void CrossPromoManager::OnEnable() {
    auto* internal = GetComponent<Internal::CrossPromoManager>();
    // Looking for an existing component first keeps a repeated enable from adding a second one.
    if (!internal) internal = GetGameObject()->AddComponent<Internal::CrossPromoManager>();
    Internal::LarkspinInternal::SetCrossPromo(internal);
}

void CrossPromoManager::Initialize(std::function<void()> onDone) {
    // With no internal component onDone is dropped, not run, so a caller must not rely on it to
    // continue. The same holds for the two closing callbacks below.
    if (auto* p = Internal()) p->Initialize(std::move(onDone));
}
void CrossPromoManager::ShowInterstitial(std::function<void()> onInterstitialClosed) {
    if (auto* p = Internal()) p->ShowInterstitial(std::move(onInterstitialClosed));
}
void CrossPromoManager::ShowGdpr(std::function<void()> onGdprClosed) {
    if (auto* p = Internal()) p->ShowGdpr(std::move(onGdprClosed));
}
// Before the component is enabled there is nothing to ask; the stub's answer stands.
bool CrossPromoManager::GetGdprValue() {
    auto* p = Internal();
    return p ? p->GetGdprValue() : true;
}
bool CrossPromoManager::CheckGdprCountry() {
    auto* p = Internal();
    return p ? p->CheckGdprCountry() : true;
}
void CrossPromoManager::RequestSquare() {
    if (auto* p = Internal()) p->RequestSquare();
}
void CrossPromoManager::ShowSquare() {
    // Passes (400, 600) down the overloads, which add scale 1 and rotation 0. This is the only
    // overload that also requests a square; callers of the others call RequestSquare themselves.
    ShowSquare(DefaultSquarePosition);
    RequestSquare();
}
void CrossPromoManager::ShowSquare(float x, float y) { ShowSquare(glm::vec2(x, y)); }
void CrossPromoManager::ShowSquare(const glm::vec2& position) { ShowSquare(position, 1.0f, 0.0f); }
void CrossPromoManager::ShowSquare(const glm::vec2& position, float scale) { ShowSquare(position, scale, 0.0f); }
void CrossPromoManager::ShowSquare(const glm::vec2& position, float scale, float rotation) {
    if (auto* p = Internal()) p->ShowSquare(position.x, position.y, scale, rotation);
}
void CrossPromoManager::HideSquare() {
    if (auto* p = Internal()) p->HideSquare();
}

}  // namespace Larkspin::VantaSDK
