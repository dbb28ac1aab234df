/*
 * Turns a centre, radius, full height and axis into a Bullet capsule at a given scale. The setters
 * normalise their input before ShapeChanged asks for a rebuild, and CreateShape and InnerRadius
 * both go through Scaled, so the built shape and the reported radius agree.
 */
#include "engine/physics/CapsuleCollider.h"

#include "engine/core/TypeRegistry.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>

namespace engine {

GLUESORT_REGISTER_COMPONENT(CapsuleCollider, Collider);

void CapsuleCollider::Reflect(TypeBuilder<CapsuleCollider>& b) {
    b.Property("_center", &CapsuleCollider::Center, &CapsuleCollider::SetCenter);
    b.Property("_radius", &CapsuleCollider::Radius, &CapsuleCollider::SetRadius);
    b.Property("_height", &CapsuleCollider::Height, &CapsuleCollider::SetHeight);
    b.Property("_direction", &CapsuleCollider::Direction, &CapsuleCollider::SetDirection);
}

void CapsuleCollider::SetCenter(const glm::vec3& c) {
    _center = c;
    ShapeChanged();
}
void CapsuleCollider::SetRadius(float r) {
    _radius = std::fabs(r);
    ShapeChanged();
}
void CapsuleCollider::SetHeight(float h) {
    _height = std::fabs(h);
    ShapeChanged();
}
void CapsuleCollider::SetDirection(int axis) {
    // Scaled indexes the scale vector with this value, so it must stay within 0 to 2; 5 becomes 2.
    _direction = std::clamp(axis, 0, 2);
    ShapeChanged();
}

namespace {
// Radius scales by the larger of the two cross axes, length by the capsule's own axis.
void Scaled(const CapsuleCollider& c, const glm::vec3& scale, float& radius, float& cylinder) {
    const glm::vec3 s = glm::abs(scale);
    const int d = c.Direction();
    const float cross = d == 0 ? std::max(s.y, s.z) : d == 1 ? std::max(s.x, s.z) : std::max(s.x, s.y);
    radius = std::max(c.Radius() * cross, 1e-4f);
    // Bullet wants the length between the cap centres, so both caps come off. Radius 0.5 and
    // height 2 on y at scale (2, 1, 1) give radius 1 and length 0, a sphere; a shorter height also
    // stops at 0.
    cylinder = std::max(c.Height() * s[d] - 2.0f * radius, 0.0f);
}
}  // namespace

std::unique_ptr<btCollisionShape> CapsuleCollider::CreateShape(const glm::vec3& scale) const {
    float r, h;
    Scaled(*this, scale, r, h);
    switch (_direction) {
        case 0: return std::make_unique<btCapsuleShapeX>(r, h);
        case 2: return std::make_unique<btCapsuleShapeZ>(r, h);
        default: return std::make_unique<btCapsuleShape>(r, h);
    }
}

float CapsuleCollider::InnerRadius(const glm::vec3& scale) const {
    float r, h;
    Scaled(*this, scale, r, h);
    return r;
}

}  // namespace engine
