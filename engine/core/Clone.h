#pragma once
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <memory>

namespace engine {

class GameObject;
class Transform;

/// Deep-copies a hierarchy without placing it anywhere: every registered component's fields are copied
/// and references into the original hierarchy are re-pointed at the copy's own parts. The copy keeps
/// the original's names; components of unregistered classes are left out (and logged).
std::unique_ptr<GameObject> CloneDetached(const GameObject& original);

/// Clones an object or template hierarchy into the active scene (or under a parent, in its scene).
/// The clone is named after the original followed by "(Clone)" and starts to run at once.
GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr, bool worldPositionStays = false);
/// Clones and places the clone at a world position and rotation (under the parent when given).
GameObject* Instantiate(const GameObject& original, const glm::vec3& position, const glm::quat& rotation,
                        Transform* parent = nullptr);

}  // namespace engine
