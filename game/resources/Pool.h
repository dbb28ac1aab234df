#pragma once
#include "engine/assets/Template.h"
#include "engine/core/Object.h"
#include "engine/core/TypeBuilderFwd.h"

#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class GameObject;
}  // namespace engine

namespace Assets::Tool {

class Pools;

/// One recycle bin: inactive clones of one template, lent out and taken back.
///
/// Free clones are held by handle, so one destroyed while it waited is never lent; the bin knows
/// which clones it lent, so a clone returned twice, or an object it never made, is not stacked.
class Pool {
public:
    std::shared_ptr<engine::Template> Template;
    int InstancesToPreallocate = 5;
    int InstancesToAllocateIfEmpty = 1;
    bool ImposeHardLimit = false;
    int HardLimit = 5;
    bool CullExcessClones = false;
    int InstancesToMaintainInPool = 5;
    float CullInterval = 10.0f;
    bool AutomaticallyRecycleParticleSystems = false;
    bool PersistBetweenScenes = false;
    std::vector<std::function<void(engine::GameObject*)>> OnSpawnedEvent;
    std::vector<std::function<void(engine::GameObject*)>> OnDespawnedEvent;

    /// The template's root name; the bin's name.
    std::string Name() const;
    /// The template root's engine instance id; 0 without a template.
    int TemplateId() const;

    /// Makes the free stack and pre-makes InstancesToPreallocate clones under the registry.
    void Initialize(Pools& owner);
    /// A free clone, still inactive and under the registry; null when the hard limit is reached.
    engine::GameObject* Spawn();
    /// Takes a lent clone back: deactivated and stacked. False when the clone is not one this bin
    /// has lent (a second return, or an object of another origin), which is then left alone.
    bool Despawn(engine::GameObject* obj);
    /// Destroys free clones down toward InstancesToMaintainInPool, at most once per CullInterval.
    void CullExcessObjects();
    /// Empties the free stack, destroying the clones when asked.
    void ClearBin(bool shouldDestroyAllManagedObjects);

    /// True when the object is a clone this bin made.
    bool Made(const engine::GameObject& obj) const;
    /// Free clones waiting (destroyed ones not counted).
    int FreeCount() const;
    /// Clones lent out and still alive.
    int SpawnedCount() const;

    static void Reflect(engine::TypeBuilder<Pool>& b);

private:
    void AllocateObjects(int count);
    engine::GameObject* Pop();
    void Prune();

    engine::Ref<Pools> _owner;
    std::vector<engine::Ref<engine::GameObject>> _objectPool;  // the free stack; its back is the top
    std::vector<engine::Ref<engine::GameObject>> _lent;
    std::vector<int> _made;  // instance ids of every clone this bin made
    float _timeOfLastCull = std::numeric_limits<float>::lowest();
};

}  // namespace Assets::Tool
