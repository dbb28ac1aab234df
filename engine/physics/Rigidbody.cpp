#include "engine/physics/Rigidbody.h"

#include "engine/core/TypeRegistry.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsWorld.h"

#include <cmath>

namespace engine {

GLUESORT_REGISTER_COMPONENT(Rigidbody, Component);

void Rigidbody::Reflect(TypeBuilder<Rigidbody>& b) {
    b.Property("_mass", &Rigidbody::Mass, &Rigidbody::SetMass);
    b.Property("_drag", &Rigidbody::Drag, &Rigidbody::SetDrag);
    b.Property("_angularDrag", &Rigidbody::AngularDrag, &Rigidbody::SetAngularDrag);
    b.Property("_useGravity", &Rigidbody::UseGravity, &Rigidbody::SetUseGravity);
    b.Property("_isKinematic", &Rigidbody::IsKinematic, &Rigidbody::SetIsKinematic);
    b.Property("_interpolate", &Rigidbody::Interpolate, &Rigidbody::SetInterpolate);
    b.Property("_settles", &Rigidbody::Settles, &Rigidbody::SetSettles);
}

namespace {
// The Bullet body when it is simulated, else null.
btRigidBody* Live(detail::PhysicsBody* b) { return b && b->inWorld ? b->body.get() : nullptr; }
}  // namespace

Rigidbody::~Rigidbody() {
    if (_body) _body->world->RemoveRigidbody(*this);
}

void Rigidbody::OnEnable() { Physics::World().AddRigidbody(*this); }

void Rigidbody::OnDisable() {
    if (_body) _body->world->RemoveRigidbody(*this);
}

void Rigidbody::PropertiesChanged() {
    if (_body) _body->world->MarkRetune(*_body);
}

void Rigidbody::SetMass(float mass) {
    // The negated test also catches NaN, which mass <= 0 would let through; zero, negative and NaN
    // input all become 1e-7.
    if (!(mass > 0.0f)) mass = 1e-7f;
    _mass = mass;
    PropertiesChanged();
}

void Rigidbody::SetDrag(float drag) {
    // fmax returns its other operand when one is NaN, so NaN as well as negative drag ends up as
    // 0.
    _drag = std::fmax(drag, 0.0f);
    PropertiesChanged();
}

void Rigidbody::SetAngularDrag(float drag) {
    _angularDrag = std::fmax(drag, 0.0f);
    PropertiesChanged();
}

void Rigidbody::SetUseGravity(bool on) {
    if (_useGravity == on) return;
    _useGravity = on;
    if (btRigidBody* b = Live(_body)) {
        // Applied at once: a ball switched off mid-flight must not keep falling for a step.
        b->setFlags(on ? b->getFlags() & ~BT_DISABLE_WORLD_GRAVITY : b->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        // The flag only keeps Bullet from handing the world's gravity to the body; the gravity the
        // body already carries has to be replaced here too.
        b->setGravity(on ? ToBt(Physics::Settings().Gravity) : btVector3(0, 0, 0));
        b->activate();
    }
}

void Rigidbody::SetIsKinematic(bool on) {
    // Setting the value it already has must stop here, since going on would clear the pending
    // velocities.
    if (_isKinematic == on) return;
    // A body that stops being kinematic starts from rest.
    _pendingVelocity = glm::vec3(0.0f);
    _pendingAngularVelocity = glm::vec3(0.0f);
    _isKinematic = on;
    PropertiesChanged();
}

glm::vec3 Rigidbody::Velocity() const {
    if (btRigidBody* b = Live(_body); b && !_body->dirty) return ToGlm(b->getLinearVelocity());
    return _pendingVelocity;
}

void Rigidbody::SetVelocity(const glm::vec3& v) {
    _pendingVelocity = v;
    if (btRigidBody* b = Live(_body); b && !_isKinematic && !_settled) {
        b->setLinearVelocity(ToBt(v));
        if (v != glm::vec3(0.0f)) b->activate();
    }
}

glm::vec3 Rigidbody::AngularVelocity() const {
    if (btRigidBody* b = Live(_body); b && !_body->dirty) return ToGlm(b->getAngularVelocity());
    return _pendingAngularVelocity;
}

void Rigidbody::SetAngularVelocity(const glm::vec3& w) {
    _pendingAngularVelocity = w;
    if (btRigidBody* b = Live(_body); b && !_isKinematic && !_settled) {
        b->setAngularVelocity(ToBt(w));
        if (w != glm::vec3(0.0f)) b->activate();
    }
}

void Rigidbody::AddForce(const glm::vec3& f, ForceMode mode) {
    btRigidBody* b = Live(_body);
    if (!b || _isKinematic || _settled) return;
    switch (mode) {
        case ForceMode::Force: b->applyCentralForce(ToBt(f)); break;
        case ForceMode::Acceleration: b->applyCentralForce(ToBt(f * _mass)); break;
        case ForceMode::Impulse: b->applyCentralImpulse(ToBt(f)); break;
        case ForceMode::VelocityChange: b->setLinearVelocity(b->getLinearVelocity() + ToBt(f)); break;
    }
    b->activate();
}

bool Rigidbody::IsSleeping() const {
    btRigidBody* b = Live(_body);
    return !b || _settled || !b->isActive();
}

void Rigidbody::SetSettles(bool on) {
    _settles = on;
    if (!on) LetGo();
}

// A settled body becomes dynamic again in place and starts from rest.
void Rigidbody::LetGo() {
    if (!_settled) return;
    _settled = false;
    _pendingVelocity = glm::vec3(0.0f);
    _pendingAngularVelocity = glm::vec3(0.0f);
    PropertiesChanged();
}

void Rigidbody::Sleep() {
    if (btRigidBody* b = Live(_body)) {
        // Without clearing both velocities the body would take up its old motion again when woken.
        b->setLinearVelocity(btVector3(0, 0, 0));
        b->setAngularVelocity(btVector3(0, 0, 0));
        b->setActivationState(ISLAND_SLEEPING);
    }
}

void Rigidbody::WakeUp() {
    LetGo();
    if (btRigidBody* b = Live(_body)) b->activate(true);
}

glm::vec3 Rigidbody::Position() const {
    if (btRigidBody* b = Live(_body)) return ToGlm(b->getWorldTransform().getOrigin());
    return GetTransform() ? GetTransform()->Position() : glm::vec3(0.0f);
}

}  // namespace engine
