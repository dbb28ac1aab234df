/*
 * Routes static calls to the current engine's physics world. World() creates that world on first
 * use from the project settings, so casts and setters can bring it into being, while Settings()
 * and Gravity() only look and fall back to defaults.
 */
#include "engine/physics/Physics.h"

#include "engine/assets/ProjectSettings.h"
#include "engine/core/Engine.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

PhysicsSettings Physics::FromProject(const ProjectSettings& project) {
    PhysicsSettings s;
    s.Gravity = project.Gravity;
    s.FixedTimestep = project.FixedStep;
    for (int i = 0; i < kLayerCount; ++i) {
        s.LayerNames[i] = project.LayerToName(i);
        // Starting at i visits each pair once, the diagonal included: (2, 5) but not (5, 2).
        for (int j = i; j < kLayerCount; ++j) s.SetLayerCollision(i, j, project.LayersCollide(i, j));
    }
    return s;
}

PhysicsWorld& Physics::World() {
    Engine& engine = Engine::Current();
    if (PhysicsWorld* w = engine.GetSystem<PhysicsWorld>()) return *w;
    // A world made on first use takes the project's layers, collision table, gravity and step.
    PhysicsSettings settings = FromProject(ProjectSettings::Current());
    PhysicsWorld& w = engine.AddSystem<PhysicsWorld>(settings);
    // A zero or negative step leaves the clock as it was.
    if (settings.FixedTimestep > 0.0f) engine.Clock().fixedDeltaTime = settings.FixedTimestep;
    return w;
}

std::optional<RaycastHit> Physics::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                           uint32_t layerMask) {
    return World().Raycast(origin, direction, maxDistance, layerMask);
}

std::optional<RaycastHit> Physics::SphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction,
                                              float maxDistance, uint32_t layerMask) {
    return World().SphereCast(origin, radius, direction, maxDistance, layerMask);
}

const PhysicsSettings& Physics::Settings() {
    // Static, because the function returns a reference that must outlive the call.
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
    // Copies the settings in force so that only gravity changes. World() is asked rather than
    // Settings(), which could return defaults before a world exists and so overwrite the project's
    // layers.
    PhysicsSettings s = World().Settings();
    s.Gravity = g;
    World().ApplySettings(s);
}

}  // namespace engine
