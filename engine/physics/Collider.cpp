/*
 * Ties a collider component to the physics body that holds it: enabling adds it to the current
 * world, disabling or destroying takes it out, and edits only mark the body dirty so that several
 * changes can share one rebuild.
 */
#include "engine/physics/Collider.h"

#include "engine/assets/PhysicMaterial.h"
#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

#include <algorithm>
#include <cmath>

namespace engine {

GLUESORT_REGISTER_COMPONENT(Collider, Component);

void Collider::Reflect(TypeBuilder<Collider>& b) {
    b.Property("_isTrigger", &Collider::IsTrigger, &Collider::SetIsTrigger);
    b.Property("_material", &Collider::SharedMaterial, &Collider::SetSharedMaterial);
}

float MaxAbsComponent(const glm::vec3& v) { return std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}); }

Collider::~Collider() {
    // Uses the body's own world, since Physics::World() could create one or pick another engine's.
    if (_body) _body->world->RemoveCollider(*this);
}

void Collider::OnEnable() { Physics::World().AddCollider(*this); }

void Collider::OnDisable() {
    if (_body) _body->world->RemoveCollider(*this);
}

void Collider::ShapeChanged() {
    if (_body) _body->world->MarkDirty(*_body);
}

void Collider::SetIsTrigger(bool trigger) {
    if (_isTrigger == trigger) return;
    _isTrigger = trigger;
    ShapeChanged();
}

void Collider::SetSharedMaterial(std::shared_ptr<PhysicMaterial> material) {
    // No equality test here, unlike the trigger flag: reassigning the same material must still
    // mark the body.
    _material = std::move(material);
    ShapeChanged();
}

Rigidbody* Collider::AttachedRigidbody() const {
    if (_body) return _body->rigidbody;
    return GetGameObject() ? GetGameObject()->GetComponent<Rigidbody>() : nullptr;
}

}  // namespace engine
