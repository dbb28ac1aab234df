/*
 * Builds the kit on one scene object and gives the rest of the game static access to its parts.
 * Awake adds the three components, stores references to them in a single shared record and only
 * then calls Initialize, which reaches them through the same accessors the game uses.
 */
#include "game/publisher/LarkspinSDK.h"

#include "game/publisher/AdvertisementManager.h"
#include "game/publisher/CrossPromoManager.h"
#include "game/publisher/analytics/AnalyticsManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/TypeRegistry.h"

GLUESORT_REGISTER_COMPONENT(Larkspin::VantaSDK::LarkspinSDK, engine::Behaviour);

namespace Larkspin::VantaSDK {

namespace {
// Shared by the static accessors, which have no object of their own to read from.
struct Parts {
    engine::Ref<LarkspinSDK> instance;
    engine::Ref<AdvertisementManager> advertisement;
    engine::Ref<Analytics::AnalyticsManager> analytics;
    engine::Ref<CrossPromoManager> crossPromo;
};

Parts& P() {
    // Created on first use, so an accessor called early, even during static initialisation, finds
    // an empty record and returns null.
    static Parts parts;
    return parts;
}
}  // namespace

LarkspinSDK* LarkspinSDK::Instance() { return P().instance.Get(); }
AdvertisementManager* LarkspinSDK::Advertisement() { return P().advertisement.Get(); }
Analytics::AnalyticsManager* LarkspinSDK::Analytics() { return P().analytics.Get(); }
CrossPromoManager* LarkspinSDK::CrossPromo() { return P().crossPromo.Get(); }

void LarkspinSDK::Awake() {
    engine::GameObject* go = GetGameObject();
    auto* crossPromo = go->AddComponent<CrossPromoManager>();
    auto* advertisement = go->AddComponent<AdvertisementManager>();
    auto* analytics = go->AddComponent<Analytics::AnalyticsManager>();
    Parts& p = P();
    p.crossPromo = engine::Ref<CrossPromoManager>(crossPromo);
    p.advertisement = engine::Ref<AdvertisementManager>(advertisement);
    p.analytics = engine::Ref<Analytics::AnalyticsManager>(analytics);
    p.instance = engine::Ref<LarkspinSDK>(this);
    // Must follow the assignments above: with the references still empty, the null checks in
    // Initialize would skip both parts without a word.
    Initialize();
}

void LarkspinSDK::Initialize() {
    if (AdvertisementManager* a = Advertisement()) a->Initialize();
    if (Analytics::AnalyticsManager* a = Analytics()) a->Initialize();
}

}  // namespace Larkspin::VantaSDK
