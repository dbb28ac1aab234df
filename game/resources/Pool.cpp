#include "game/resources/Pool.h"

#include "engine/core/TypeRegistry.h"

#include "game/resources/Pools.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/ParticleSystem.h"

#include <algorithm>

namespace Assets::Tool {

GLUESORT_REGISTER_RECORD(::Assets::Tool::Pool);

void Pool::Reflect(engine::TypeBuilder<Pool>& b) {
    b.Field("Template", &Pool::Template)
        .Field("InstancesToPreallocate", &Pool::InstancesToPreallocate)
        .Field("InstancesToAllocateIfEmpty", &Pool::InstancesToAllocateIfEmpty)
        .Field("ImposeHardLimit", &Pool::ImposeHardLimit)
        .Field("HardLimit", &Pool::HardLimit)
        .Field("CullExcessClones", &Pool::CullExcessClones)
        .Field("InstancesToMaintainInPool", &Pool::InstancesToMaintainInPool)
        .Field("CullInterval", &Pool::CullInterval)
        .Field("AutomaticallyRecycleParticleSystems", &Pool::AutomaticallyRecycleParticleSystems)
        .Field("PersistBetweenScenes", &Pool::PersistBetweenScenes);
}

std::string Pool::Name() const { return Template && Template->Root() ? Template->Root()->Name() : std::string(); }
int Pool::TemplateId() const { return Template && Template->Root() ? Template->Root()->GetInstanceID() : 0; }

// _owner must be set before AllocateObjects, which makes nothing without it. A negative
// InstancesToPreallocate reserves 0 places and makes no clones.
void Pool::Initialize(Pools& owner) {
    _owner = &owner;
    _objectPool.clear();
    _objectPool.reserve(static_cast<size_t>(std::max(0, InstancesToPreallocate)));
    AllocateObjects(InstancesToPreallocate);
}

void Pool::Prune() {
    auto dead = [](const engine::Ref<engine::GameObject>& r) { return !r; };
    _objectPool.erase(std::remove_if(_objectPool.begin(), _objectPool.end(), dead), _objectPool.end());
    _lent.erase(std::remove_if(_lent.begin(), _lent.end(), dead), _lent.end());
}

// Ids stay in _made for the life of the bin, so a clone that waits in the free stack can still be
// told from a foreign object.
bool Pool::Made(const engine::GameObject& obj) const {
    return std::find(_made.begin(), _made.end(), obj.GetInstanceID()) != _made.end();
}

int Pool::FreeCount() const {
    return static_cast<int>(std::count_if(_objectPool.begin(), _objectPool.end(), [](const auto& r) { return bool(r); }));
}
int Pool::SpawnedCount() const {
    return static_cast<int>(std::count_if(_lent.begin(), _lent.end(), [](const auto& r) { return bool(r); }));
}

void Pool::AllocateObjects(int count) {
    Pools* owner = _owner.Get();
    if (!Template || !Template->Root() || !owner) return;
    int free = static_cast<int>(_objectPool.size());
    // The cap counts free clones only, as the bin always has.
    if (ImposeHardLimit && free + count > HardLimit) count = HardLimit - free;
    // With HardLimit 5, 3 free clones and a count of 4, the cap has cut count to 2. A count of
    // zero or less makes nothing.
    for (int i = 0; i < count; ++i) {
        engine::GameObject* clone = engine::Instantiate(*Template);
        // Pools::Despawn finds the bin by the object's name, so each clone must carry the bin's
        // name.
        clone->SetName(Name());
        AttachPooled(clone, owner->PoolTransform());
        clone->SetActive(false);
        _made.push_back(clone->GetInstanceID());
        _objectPool.emplace_back(clone);
    }
}

engine::GameObject* Pool::Pop() {
    Prune();  // a clone destroyed while free or lent neither waits nor counts
    while (!ImposeHardLimit || SpawnedCount() < HardLimit) {
        if (!_objectPool.empty()) {
            engine::GameObject* top = _objectPool.back().Get();
            _objectPool.pop_back();
            _lent.emplace_back(top);
            return top;
        }
        size_t before = _objectPool.size();
        AllocateObjects(std::max(1, InstancesToAllocateIfEmpty));  // 0 would never finish
        if (_objectPool.size() == before) return nullptr;          // no template, or the cap allows none
    }
    return nullptr;
}

engine::GameObject* Pool::Spawn() {
    engine::GameObject* clone = Pop();
    if (!clone) return nullptr;
    engine::Ref<engine::GameObject> handle(clone);
    for (auto callbacks = OnSpawnedEvent; const auto& cb : callbacks) {
        if (cb) cb(clone);
        if (!handle) return nullptr;  // a listener destroyed it
    }
    if (AutomaticallyRecycleParticleSystems) {
        if (auto* ps = clone->GetComponent<engine::ParticleSystem>())
            Pools::DespawnAfterDelay(clone, ps->Main().Duration + ps->Main().StartLifetime);
        else
            engine::Log::Error(
                "automaticallyRecycleParticleSystems is true but there is no ParticleSystem on this GameObject!");
    }
    return clone;
}

// The object must not be null. It leaves _lent before the listeners run, so a listener that
// returns it again gets false. The result is true even when a listener destroys the clone.
bool Pool::Despawn(engine::GameObject* obj) {
    auto lent = std::find_if(_lent.begin(), _lent.end(), [obj](const auto& r) { return r.Get() == obj; });
    if (lent == _lent.end()) return false;
    _lent.erase(lent);
    obj->SetActive(false);
    _objectPool.emplace_back(obj);
    engine::Ref<engine::GameObject> handle(obj);
    for (auto callbacks = OnDespawnedEvent; const auto& cb : callbacks) {
        if (cb) cb(obj);
        if (!handle) break;
    }
    return true;
}

void Pool::CullExcessObjects() {
    Prune();
    float now = static_cast<float>(engine::Time::TimeSinceStart());
    // The time test is strict: an overfull bin with CullInterval 10 that is polled every 4 s from
    // time 0 culls at 0, 12 and 24 s.
    if (!CullExcessClones || FreeCount() <= InstancesToMaintainInPool || !(now > _timeOfLastCull + CullInterval)) return;
    _timeOfLastCull = now;
    for (int i = InstancesToMaintainInPool; i <= static_cast<int>(_objectPool.size()); ++i) {
        engine::GameObject* top = _objectPool.back().Get();
        _objectPool.pop_back();
        engine::Destroy(top);
    }
}

// Lent clones are forgotten, not destroyed, and stay with whoever holds them. No Prune runs here,
// so a popped handle may be empty and is tested first.
void Pool::ClearBin(bool shouldDestroyAllManagedObjects) {
    while (!_objectPool.empty()) {
        engine::GameObject* top = _objectPool.back().Get();
        _objectPool.pop_back();
        if (top && shouldDestroyAllManagedObjects) engine::Destroy(top);
    }
    _lent.clear();
}

}  // namespace Assets::Tool
