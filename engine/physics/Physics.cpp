#include "engine/physics/Physics.h"

#include "engine/core/Engine.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

PhysicsWorld& Physics::World() { return Engine::Current().GetOrAddSystem<PhysicsWorld>(); }

std::optional<RaycastHit> Physics::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                           uint32_t layerMask) {
    return World().Raycast(origin, direction, maxDistance, layerMask);
}

std::optional<RaycastHit> Physics::SphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction,
                                              float maxDistance, uint32_t layerMask) {
    return World().SphereCast(origin, radius, direction, maxDistance, layerMask);
}

const PhysicsSettings& Physics::Settings() {
    static const PhysicsSettings defaults;
    Engine* e = Engine::CurrentOrNull();
    if (!e) return defaults;
    PhysicsWorld* w = e->GetSystem<PhysicsWorld>();
    return w ? w->Settings() : defaults;
}

void Physics::ApplySettings(const PhysicsSettings& settings) {
    World().ApplySettings(settings);
    if (settings.FixedTimestep > 0.0f) Engine::Current().Clock().fixedDeltaTime = settings.FixedTimestep;
}

glm::vec3 Physics::Gravity() { return Settings().Gravity; }

void Physics::SetGravity(const glm::vec3& g) {
    PhysicsSettings s = World().Settings();
    s.Gravity = g;
    World().ApplySettings(s);
}

}  // namespace engine
