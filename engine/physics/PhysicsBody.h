#pragma once
// Internal to the physics module: the Bullet side of one game object.
#include "engine/assets/PhysicMaterial.h"

#include <btBulletDynamicsCommon.h>
#include <glm/vec3.hpp>

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

class Collider;
class GameObject;
class PhysicsWorld;
class Rigidbody;
class Transform;

namespace detail {

struct PhysicsBody;

/// Hands Bullet the kinematic target and takes back the pose of a dynamic body after each step.
struct BodyMotionState : btMotionState {
    PhysicsBody* owner = nullptr;
    btTransform pose = btTransform::getIdentity();
    void getWorldTransform(btTransform& t) const override { t = pose; }
    void setWorldTransform(const btTransform& t) override;
};

/// One game object's body: its colliders, its rigid body if any, and the Bullet objects built from them.
struct PhysicsBody {
    PhysicsWorld* world = nullptr;
    GameObject* object = nullptr;
    Transform* transform = nullptr;
    Rigidbody* rigidbody = nullptr;
    std::vector<Collider*> colliders;

    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> body;
    BodyMotionState motion;

    glm::vec3 builtScale{1.0f};
    uint64_t syncedVersion = 0;
    int layer = 0;
    uint32_t serial = 0;
    size_t index = 0;
    bool inWorld = false;
    bool dirty = false;    // shape, rigid body or layer changed: rebuilt before the next step or query
    bool retune = false;   // mass, damping, gravity or kinematic switch only: changed in place
    bool leaving = false;  // its components are gone; it leaves the Bullet world with the next batch
    bool trigger = false;
    // Settling: seconds the body has stayed slower than its sleeping speeds, and the marks of one walk.
    float stillFor = 0.0f;
    bool settleReady = false;
    bool settleBlocked = false;
    PhysicMaterialCombine frictionCombine = PhysicMaterialCombine::Average;
    PhysicMaterialCombine bounceCombine = PhysicMaterialCombine::Average;

    bool IsDynamic() const;
    bool IsKinematic() const;
    /// The collider a Bullet child index names (compound shapes), else the first.
    Collider* ColliderAt(int childIndex) const;
    /// The radius of the largest sphere inside every collider at the built scale (the largest
    /// float with no collider).
    float InnerRadius() const;
};

/// Marks Bullet objects as ours, so the material combine callbacks leave other worlds alone.
inline constexpr int kOwnedTag = 0x6C75;

}  // namespace detail
}  // namespace engine
