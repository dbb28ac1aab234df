#pragma once
#include "game/flow/Singleton.h"
#include "game/resources/Pool.h"

#include "engine/core/Routine.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Scene;
class Transform;
}  // namespace engine

namespace Assets::Tool {

/// The registry of recycle bins, one per template, addressed by the template's name, the template
/// or its instance id. Every operation is static and reaches the scene's instance.
class Pools : public Singleton<Pools> {
public:
    /// The bins listed in the scene; they are managed from creation on.
    std::vector<Pool> recycleBinCollection;
    float cullExcessObjectsInterval = 10.0f;
    bool persistBetweenScenes = false;

    /// A clone from the bin of that name, placed and active; null (logged) without such a bin.
    static engine::GameObject* Spawn(std::string_view objectName, const glm::vec3& position, const glm::quat& rotation);
    /// A clone from the template's bin; without a bin, a plain clone of the template (logged).
    static engine::GameObject* Spawn(const engine::Template& prefab, const glm::vec3& position, const glm::quat& rotation);
    /// Returns a clone to the bin of its name; an object of no bin is destroyed.
    static void Despawn(engine::GameObject* obj);
    /// Despawn after a number of seconds of game time; nothing if the object is gone by then.
    static void DespawnAfterDelay(engine::GameObject* obj, float delayInSeconds);
    /// Adds a bin at run time and initialises it; a name in use is refused (logged).
    static void ManageRecycleBin(Pool pool);
    /// Stops managing a bin and empties its free stack.
    static void RemoveRecycleBin(Pool* recycleBin, bool shouldDestroyAllManagedObjects);
    static Pool* RecycleBinForObjectName(std::string_view objectName);
    static Pool* RecycleBinForObject(const engine::Template& prefab);

    /// Removes every bin that does not persist, when the old scene has a name.
    void ActiveSceneChanged(engine::Scene* oldScene, engine::Scene* newScene);

    /// The parent of every free clone.
    engine::Transform* PoolTransform() const;

    static void Reflect(engine::TypeBuilder<Pools>& b);

protected:
    void Awake() override;

private:
    static engine::GameObject* Spawn(int instanceId, const glm::vec3& position, const glm::quat& rotation);
    void InitializeTemplatePools();
    void AddBin(std::unique_ptr<Pool> bin);
    engine::Routine CullExcessObjects();
    engine::Routine internalDespawnAfterDelay(engine::Ref<engine::GameObject> obj, float delayInSeconds);

    std::vector<std::unique_ptr<Pool>> _bins;  // the managed bins, in order
    std::map<int, Pool*> _instanceIdToRecycleBin;
    std::map<std::string, int, std::less<>> _poolNameToInstanceId;
};

/// Puts an object under a parent (null: the top level), keeping its world placement unless it is an
/// interface element, whose layout follows its new parent.
void AttachPooled(engine::GameObject* obj, engine::Transform* parent);

}  // namespace Assets::Tool
