#pragma once
#include "engine/core/Engine.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsSettings.h"

#include <glm/vec3.hpp>

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

class btDiscreteDynamicsWorld;
class btRigidBody;

namespace engine {

class Collider;
class Rigidbody;
namespace detail {
struct PhysicsBody;
struct BulletParts;
struct BodyMotionState;
}  // namespace detail

/// The Bullet world of one engine: mirrors the colliders and rigid bodies of its scenes, steps them
/// in the physics step of the frame loop and reports contacts after it.
class PhysicsWorld : public EngineSystem {
public:
    explicit PhysicsWorld(const PhysicsSettings& settings = {});
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    /// Takes new settings: gravity, solver and sleeping values at once; layer changes re-pair bodies.
    void ApplySettings(const PhysicsSettings& settings);
    const PhysicsSettings& Settings() const { return _settings; }

    /// One step: brings bodies up to date with their transforms, steps, writes poses back, reports contacts.
    void Step(float dt);
    void OnPhysicsStep(float dt) override { Step(dt); }
    void OnShutdown() override;

    /// Closest hit of a ray on the mask's layers (triggers included).
    std::optional<RaycastHit> Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                      uint32_t layerMask);
    /// First hit of a sphere swept along a direction on the mask's layers (triggers included).
    std::optional<RaycastHit> SphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction, float maxDistance,
                                         uint32_t layerMask);

    /// Number of bodies in the Bullet world, and of those awake (for tests and statistics).
    int BodyCount() const;
    int AwakeCount() const;
    /// Pairs of bodies near enough for Bullet to work out their contacts each step.
    int PairCount() const;
    /// The underlying Bullet world (for benchmarks and debugging).
    btDiscreteDynamicsWorld& BulletWorld();

    /// Bookkeeping called by the components' lifecycle.
    void AddCollider(Collider& c);
    void RemoveCollider(Collider& c);
    void AddRigidbody(Rigidbody& rb);
    void RemoveRigidbody(Rigidbody& rb);
    /// The body's shape, rigid body or layer changed: rebuilt before the next step or query.
    void MarkDirty(detail::PhysicsBody& body);
    /// Only the body's mass, damping, gravity or kinematic switch changed: updated in place, without
    /// leaving the Bullet world, before the next step or query.
    void MarkRetune(detail::PhysicsBody& body);

private:
    friend struct detail::PhysicsBody;
    friend struct detail::BodyMotionState;
    detail::PhysicsBody& BodyFor(GameObject& go);
    void ReleaseIfEmpty(detail::PhysicsBody& body);
    /// Rebuilds dirty bodies and follows transforms and layers that changed since the last look.
    void SyncTransforms();
    void Rebuild(detail::PhysicsBody& body);
    void StartMoving(detail::PhysicsBody& body);
    void RemoveFromWorld(detail::PhysicsBody& body);
    /// Takes many bodies out of the Bullet world in one pass over the contact pairs.
    void RemoveManyFromWorld(const std::vector<detail::PhysicsBody*>& bodies);
    /// Bodies whose components went away leave the Bullet world, all at once.
    void FlushLeaving();
    void Retune(detail::PhysicsBody& body);
    void DropPushFreePairs();
    void PairAnew(detail::PhysicsBody& body);
    void RebuildDirty();
    void FollowTransform(detail::PhysicsBody& body);
    void WakeTouching(detail::PhysicsBody& body);
    void Settle(float dt);
    void FindContacts();
    void DeliverContacts();

    PhysicsSettings _settings;
    std::unique_ptr<detail::BulletParts> _bt;
    std::vector<std::unique_ptr<detail::PhysicsBody>> _bodies;  // every body with a collider or rigid body
    std::vector<detail::PhysicsBody*> _dirty;
    std::vector<detail::PhysicsBody*> _retune;
    // Bodies whose components are gone but which are still in the Bullet world until the next batch.
    std::vector<std::unique_ptr<detail::PhysicsBody>> _leaving;
    std::vector<detail::PhysicsBody*> _batch;  // scratch of one batch
    std::vector<btRigidBody*> _moved;          // bodies whose transforms moved them in this sync
    uint64_t _seenStamp = ~uint64_t{0};
    uint32_t _nextSerial = 1;
    // Touching pairs (serial keys) of the last contact walk, and whether the walk may be skipped.
    std::vector<uint64_t> _touching, _touchingNow;  // sorted
    int _quietSteps = 0;
    int _writesThisStep = 0;
    bool _structureChanged = false;
    bool _dropPushFreePairs = false;  // a body of this batch was held still
    bool _shutdown = false;
    struct ContactEvent;
    std::vector<ContactEvent> _events, _delivering;
};

}  // namespace engine
