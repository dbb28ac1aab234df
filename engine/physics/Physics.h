#pragma once
#include "engine/physics/Collision.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/PhysicsSettings.h"

#include <glm/vec3.hpp>

#include <cstdint>
#include <limits>
#include <optional>

namespace engine {

class PhysicsWorld;
class ProjectSettings;

/// Queries and settings of the current engine's physics world.
class Physics {
public:
    /// The current engine's world, made on first use with the current project settings.
    static PhysicsWorld& World();
    /// Physics settings from the project settings (layers, collision table, gravity, fixed step).
    static PhysicsSettings FromProject(const ProjectSettings& project);
    /// Closest hit of a ray on the mask's layers; transforms moved since the last step count.
    static std::optional<RaycastHit> Raycast(const glm::vec3& origin, const glm::vec3& direction,
                                             float maxDistance = std::numeric_limits<float>::infinity(),
                                             uint32_t layerMask = LayerMask::All);
    /// First hit of a sphere swept from origin along direction on the mask's layers.
    static std::optional<RaycastHit> SphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction,
                                                float maxDistance = std::numeric_limits<float>::infinity(),
                                                uint32_t layerMask = LayerMask::All);
    /// The settings in force (those of the current engine's world, or the defaults without an engine).
    static const PhysicsSettings& Settings();
    /// Gives the current engine's world new settings and the engine the settings' fixed step.
    static void ApplySettings(const PhysicsSettings& settings);
    /// World gravity.
    static glm::vec3 Gravity();
    static void SetGravity(const glm::vec3& g);
};

}  // namespace engine
