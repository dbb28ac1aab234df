#include "game/resources/Pools.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>

namespace Assets::Tool {

GLUESORT_REGISTER_COMPONENT(::Assets::Tool::Pools, ::engine::Behaviour);

void Pools::Reflect(engine::TypeBuilder<Pools>& b) {
    b.Field("recycleBinCollection", &Pools::recycleBinCollection)
        .Field("cullExcessObjectsInterval", &Pools::cullExcessObjectsInterval)
        .Field("persistBetweenScenes", &Pools::persistBetweenScenes);
}

// Lending passes a null parent and returning passes the registry's transform. Both go through here
// so that UI clones are treated alike in either direction.
void AttachPooled(engine::GameObject* obj, engine::Transform* parent) {
    bool ui = dynamic_cast<engine::RectTransform*>(obj->GetTransform()) != nullptr;
    obj->GetTransform()->SetParent(parent, !ui);
}

engine::Transform* Pools::PoolTransform() const { return GetTransform(); }

// The bins exist before the culling routine starts. An interval of zero or less starts no routine,
// so no bin is then culled, whatever its own CullExcessClones says.
void Pools::Awake() {
    InitializeTemplatePools();
    Singleton<Pools>::PersistBetweenScenes = persistBetweenScenes;
    if (persistBetweenScenes) engine::DontDestroyOnLoad(GetGameObject());
    if (cullExcessObjectsInterval > 0.0f) StartRoutine(CullExcessObjects());
}

// The maps store plain pointers to the bin. They stay valid when _bins grows, because the vector
// moves the owning pointers and not the bins.
void Pools::AddBin(std::unique_ptr<Pool> bin) {
    bin->Initialize(*this);
    Pool* raw = bin.get();
    _instanceIdToRecycleBin[raw->TemplateId()] = raw;
    _poolNameToInstanceId[raw->Name()] = raw->TemplateId();
    _bins.push_back(std::move(bin));
}

void Pools::InitializeTemplatePools() {
    for (const Pool& listed : recycleBinCollection) {
        if (!listed.Template || !listed.Template->Root()) continue;
        // Two bins of one name could never both be reached: the first is kept.
        if (_poolNameToInstanceId.count(listed.Name()) || _instanceIdToRecycleBin.count(listed.TemplateId())) {
            engine::Log::Error(
                "Cannot manage the recycle bin because there is already a GameObject with the name ({}) being managed",
                listed.Name());
            continue;
        }
        AddBin(std::make_unique<Pool>(listed));
    }
}

engine::Routine Pools::CullExcessObjects() {
    for (;;) {
        // The first pass runs before any wait. The size is read again on each step, and each bin
        // decides by its own CullInterval whether it is due.
        for (size_t i = 0; i < _bins.size(); ++i) _bins[i]->CullExcessObjects();
        co_await engine::WaitForSeconds{cullExcessObjectsInterval};
    }
}

// The clone is detached and placed while still inactive, so it becomes active at its final
// position. An unknown id gives null without a log line, unlike the overload that takes a name.
engine::GameObject* Pools::Spawn(int instanceId, const glm::vec3& position, const glm::quat& rotation) {
    Pools* self = Instance();
    if (!self) return nullptr;
    auto it = self->_instanceIdToRecycleBin.find(instanceId);
    if (it == self->_instanceIdToRecycleBin.end()) return nullptr;
    engine::GameObject* clone = it->second->Spawn();
    if (!clone) return nullptr;
    AttachPooled(clone, nullptr);
    clone->GetTransform()->SetPositionAndRotation(position, rotation);
    clone->SetActive(true);
    return clone;
}

engine::GameObject* Pools::Spawn(std::string_view objectName, const glm::vec3& position, const glm::quat& rotation) {
    Pools* self = Instance();
    if (!self) return nullptr;
    auto it = self->_poolNameToInstanceId.find(objectName);
    if (it == self->_poolNameToInstanceId.end()) {
        engine::Log::Error("attempted to spawn a GameObject from recycle bin ({}) but there is no recycle bin setup for it",
                           objectName);
        return nullptr;
    }
    return Spawn(it->second, position, rotation);
}

// Still yields an object when there is no registry or no bin for the template. Such a clone
// belongs to no bin, so a later Despawn destroys it instead of keeping it for reuse.
engine::GameObject* Pools::Spawn(const engine::Template& prefab, const glm::vec3& position, const glm::quat& rotation) {
    Pools* self = Instance();
    int id = prefab.Root() ? prefab.Root()->GetInstanceID() : 0;
    if (self && self->_instanceIdToRecycleBin.count(id)) return Spawn(id, position, rotation);
    engine::Log::Warning("attempted to spawn go ({}) but there is no recycle bin setup for it. Falling back to Instantiate",
                         prefab.Root() ? prefab.Root()->Name() : prefab.Name());
    if (!prefab.Root()) return nullptr;
    engine::GameObject* clone = engine::Instantiate(prefab, position, rotation);
    AttachPooled(clone, nullptr);
    return clone;
}

// The bin is looked up by the object's current name. A lent clone that was renamed to something no
// bin uses is therefore destroyed here, not taken back.
void Pools::Despawn(engine::GameObject* obj) {
    if (!obj) return;
    Pools* self = Instance();
    Pool* bin = self ? RecycleBinForObjectName(obj->Name()) : nullptr;
    if (!bin) {
        engine::Destroy(obj);
        return;
    }
    engine::Ref<engine::GameObject> handle(obj);
    if (!bin->Despawn(obj)) {
        // Not lent by this bin: a second return of a waiting clone stays as it is; an object the
        // bin never made is destroyed like one of no bin, so it is never lent as if it were a clone.
        engine::Log::Warning("Pools Despawn of ({}) that its recycle bin has not lent", obj->Name());
        if (!bin->Made(*obj)) engine::Destroy(obj);
        return;
    }
    // Listeners run inside the bin's Despawn and may have destroyed the clone or the registry, so
    // both are checked before the clone is parented again.
    if (engine::GameObject* still = handle.Get(); still && Instance() == self) AttachPooled(still, self->PoolTransform());
}

// Without a registry nothing is scheduled and the object stays as it is.
void Pools::DespawnAfterDelay(engine::GameObject* obj, float delayInSeconds) {
    if (!obj) return;
    if (Pools* self = Instance()) self->StartRoutine(self->internalDespawnAfterDelay(obj, delayInSeconds));
}

// The handle is held across the wait, so an object destroyed in the meantime is skipped.
engine::Routine Pools::internalDespawnAfterDelay(engine::Ref<engine::GameObject> obj, float delayInSeconds) {
    co_await engine::WaitForSeconds{delayInSeconds};
    if (engine::GameObject* o = obj.Get()) Despawn(o);
}

void Pools::ManageRecycleBin(Pool pool) {
    Pools* self = Instance();
    if (!self || !pool.Template || !pool.Template->Root()) return;
    if (self->_poolNameToInstanceId.count(pool.Name())) {
        engine::Log::Error(
            "Cannot manage the recycle bin because there is already a GameObject with the name ({}) being managed",
            pool.Name());
        return;
    }
    self->recycleBinCollection.push_back(pool);
    self->AddBin(std::make_unique<Pool>(std::move(pool)));
}

void Pools::RemoveRecycleBin(Pool* recycleBin, bool shouldDestroyAllManagedObjects) {
    Pools* self = Instance();
    if (!self || !recycleBin) return;
    auto name = self->_poolNameToInstanceId.find(recycleBin->Name());
    if (name == self->_poolNameToInstanceId.end() || self->_instanceIdToRecycleBin[name->second] != recycleBin) return;
    self->_instanceIdToRecycleBin.erase(name->second);
    self->_poolNameToInstanceId.erase(name);
    auto it =
        std::find_if(self->_bins.begin(), self->_bins.end(), [recycleBin](const auto& b) { return b.get() == recycleBin; });
    std::unique_ptr<Pool> owned = std::move(*it);
    self->_bins.erase(it);
    std::string removed = owned->Name();
    auto listed = std::find_if(self->recycleBinCollection.begin(), self->recycleBinCollection.end(),
                               [&removed](const Pool& p) { return p.Name() == removed; });
    if (listed != self->recycleBinCollection.end()) self->recycleBinCollection.erase(listed);
    owned->ClearBin(shouldDestroyAllManagedObjects);
}

Pool* Pools::RecycleBinForObjectName(std::string_view objectName) {
    Pools* self = Instance();
    if (!self) return nullptr;
    auto it = self->_poolNameToInstanceId.find(objectName);
    return it == self->_poolNameToInstanceId.end() ? nullptr : self->_instanceIdToRecycleBin[it->second];
}

Pool* Pools::RecycleBinForObject(const engine::Template& prefab) {
    Pools* self = Instance();
    if (!self || !prefab.Root()) return nullptr;
    auto it = self->_instanceIdToRecycleBin.find(prefab.Root()->GetInstanceID());
    return it == self->_instanceIdToRecycleBin.end() ? nullptr : it->second;
}

void Pools::ActiveSceneChanged(engine::Scene* oldScene, engine::Scene*) {
    // A change from no scene, or from one without a name, keeps all bins.
    if (!oldScene || oldScene->Name().empty()) return;
    // Runs backwards because RemoveRecycleBin erases from _bins: with three bins, removing index 1
    // moves the last one to index 1, and that one has already been visited.
    for (size_t i = _bins.size(); i-- > 0;)
        if (!_bins[i]->PersistBetweenScenes) RemoveRecycleBin(_bins[i].get(), true);
}

}  // namespace Assets::Tool
