#pragma once
#include <glm/vec3.hpp>

namespace engine {

class Collider;
class GameObject;
class Rigidbody;

/// What a behaviour learns when its object starts touching another: the other side and the contact.
/// The pointers are valid for the length of the callback.
struct Collision {
    /// The other object's collider.
    Collider* collider = nullptr;
    /// The other object's rigid body; null for static colliders.
    Rigidbody* rigidbody = nullptr;
    /// The other object.
    GameObject* gameObject = nullptr;
    /// A contact point in world space, and the normal pointing from the other body towards this one.
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f, 1.0f, 0.0f};
    /// Velocity of the other body relative to this one at the step that found the contact.
    glm::vec3 relativeVelocity{0.0f};
};

/// The first thing a ray or a swept sphere met.
struct RaycastHit {
    /// The collider hit and its object (valid until that object is destroyed).
    Collider* collider = nullptr;
    GameObject* gameObject = nullptr;
    /// The hit's rigid body; null for static colliders.
    Rigidbody* rigidbody = nullptr;
    /// Hit point and surface normal in world space.
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};
    /// Distance travelled along the cast before the hit.
    float distance = 0.0f;
};

}  // namespace engine
