#pragma once
#include "engine/core/Component.h"
#include "engine/core/TypeBuilderFwd.h"

#include <glm/vec3.hpp>

#include <memory>

class btCollisionShape;

namespace engine {

class PhysicMaterial;
class PhysicsWorld;
class Rigidbody;
namespace detail {
struct PhysicsBody;
}

/// Base of the collision shapes. A collider without a rigid body on its object is static.
class Collider : public Component {
public:
    ~Collider() override;

    /// A trigger reports overlaps but does not push.
    bool IsTrigger() const { return _isTrigger; }
    void SetIsTrigger(bool trigger);
    /// Friction and bounce; null uses the world's defaults. Reassign to apply edits of the material.
    const std::shared_ptr<PhysicMaterial>& SharedMaterial() const { return _material; }
    void SetSharedMaterial(std::shared_ptr<PhysicMaterial> material);
    /// The rigid body this collider moves with, or null when static.
    Rigidbody* AttachedRigidbody() const;

    /// The shape at the given world scale, built at its real size (Bullet's margin does not scale).
    virtual std::unique_ptr<btCollisionShape> CreateShape(const glm::vec3& scale) const = 0;
    /// Centre in the object's local space.
    virtual glm::vec3 ShapeCenter() const { return glm::vec3(0.0f); }
    /// Radius of the largest sphere inside the shape at the scale (for continuous collision detection).
    virtual float InnerRadius(const glm::vec3& scale) const = 0;
    /// Whether rolling friction suits this shape (only round shapes roll).
    virtual bool Rolls() const { return false; }

    /// Serialised fields for scene and template files.
    static void Reflect(TypeBuilder<Collider>& b);

protected:
    void OnEnable() override;
    void OnDisable() override;
    /// Rebuilds the body's shape by the next step and the next query.
    void ShapeChanged();

private:
    friend class PhysicsWorld;
    bool _isTrigger = false;
    std::shared_ptr<PhysicMaterial> _material;
    detail::PhysicsBody* _body = nullptr;
};

/// Largest absolute component of a scale.
float MaxAbsComponent(const glm::vec3& v);

}  // namespace engine
