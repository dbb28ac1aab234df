/*
 * Turns a radius and the object's scale into a Bullet sphere, and reports new centres and radii
 * through ShapeChanged.
 */
#include "engine/physics/SphereCollider.h"

#include "engine/core/TypeRegistry.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>

namespace engine {

GLUESORT_REGISTER_COMPONENT(SphereCollider, Collider);

void SphereCollider::Reflect(TypeBuilder<SphereCollider>& b) {
    b.Property("_center", &SphereCollider::Center, &SphereCollider::SetCenter);
    b.Property("_radius", &SphereCollider::Radius, &SphereCollider::SetRadius);
}

void SphereCollider::SetCenter(const glm::vec3& c) {
    _center = c;
    ShapeChanged();
}

void SphereCollider::SetRadius(float r) {
    _radius = std::fabs(r);
    ShapeChanged();
}

// Radius 0.5 at scale (1, 3, 2) gives 0.5 * 3 = 1.5; a zero radius or scale still gives a sphere
// of 1e-4.
std::unique_ptr<btCollisionShape> SphereCollider::CreateShape(const glm::vec3& scale) const {
    // Bullet scales a sphere by x alone; the largest axis is what the object looks like.
    return std::make_unique<btSphereShape>(std::max(_radius * MaxAbsComponent(scale), 1e-4f));
}

// Has no lower limit, so a zero scale gives 0 here.
float SphereCollider::InnerRadius(const glm::vec3& scale) const { return _radius * MaxAbsComponent(scale); }

}  // namespace engine
