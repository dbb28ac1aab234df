/*
 * Builds the kit's shared state lazily in one function-local slot. The first accessor that goes
 * through Get loads both configuration records and then makes the two managers, and later calls
 * return the same objects. The cross-promotion handle has a slot of its own, so reading or setting
 * it loads nothing.
 */
#include "game/publisher/internal/LarkspinInternal.h"

#include "game/publisher/internal/AdvertisementManager.h"
#include "game/publisher/internal/AnalyticsManager.h"
#include "game/publisher/internal/CrossPromoManager.h"

#include "engine/assets/AssetStore.h"
#include "engine/assets/DataRecord.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"

namespace Larkspin::Internal {

namespace {
struct Filled {
    // Owns the record that configuration points into, so the two must live equally long.
    std::shared_ptr<engine::DataRecord> settingsAsset;
    const GameInfos* configuration = nullptr;
    std::shared_ptr<engine::DataRecord> constantsAsset;
    VantaSDK::LarkspinCustomConstants constants;
    std::unique_ptr<Analytics::AnalyticsManager> analytics;
    std::unique_ptr<AdvertisementManager> advertisement;
};

template <class R>
const R* LoadRecord(const char* path, std::shared_ptr<engine::DataRecord>& keep) {
    engine::AssetStore* store = engine::AssetStore::Current();
    // An absent asset gives null quietly; only a record of the wrong type is logged.
    if (!store || !store->Find(path)) return nullptr;
    keep = store->Load<engine::DataRecord>(path);
    const R* r = keep ? keep->Get<R>() : nullptr;
    if (keep && !r) engine::Log::Error("{} does not hold a {} record", path, typeid(R).name());
    return r;
}

std::unique_ptr<Filled>& Slot() {
    static std::unique_ptr<Filled> filled;
    return filled;
}

// A handle: the component goes with its scene object, and the slot must not outlive it.
engine::Ref<CrossPromoManager>& CrossPromoSlot() {
    static engine::Ref<CrossPromoManager> manager;
    return manager;
}

// The slot is set before it is filled, so a nested call made while a manager is constructed gets
// the partly filled object instead of starting again. An absent asset is not looked for again
// until ResetForTests.
Filled& Get() {
    auto& slot = Slot();
    if (!slot) {
        slot = std::make_unique<Filled>();
        slot->configuration = LoadRecord<GameInfos>("LarkspinSettings", slot->settingsAsset);
        if (const auto* c = LoadRecord<VantaSDK::LarkspinCustomConstants>("LarkspinConstants", slot->constantsAsset))
            slot->constants = *c;
        slot->analytics = std::make_unique<Analytics::AnalyticsManager>();
        slot->advertisement = std::make_unique<AdvertisementManager>();
    }
    return *slot;
}
}  // namespace

const GameInfos* LarkspinInternal::ConfigurationObject() { return Get().configuration; }
const VantaSDK::LarkspinCustomConstants& LarkspinInternal::ConfigurationConstants() { return Get().constants; }
Analytics::AnalyticsManager& LarkspinInternal::Analytics() { return *Get().analytics; }
AdvertisementManager& LarkspinInternal::Advertisement() { return *Get().advertisement; }
CrossPromoManager* LarkspinInternal::CrossPromo() { return CrossPromoSlot().Get(); }
void LarkspinInternal::SetCrossPromo(CrossPromoManager* manager) { CrossPromoSlot() = engine::Ref<CrossPromoManager>(manager); }

// References and pointers obtained earlier from the accessors that use Get dangle after this call.
void LarkspinInternal::ResetForTests() {
    Slot().reset();
    CrossPromoSlot() = engine::Ref<CrossPromoManager>();
}

}  // namespace Larkspin::Internal
