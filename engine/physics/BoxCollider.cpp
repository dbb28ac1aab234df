#include "engine/physics/BoxCollider.h"

#include "engine/core/TypeRegistry.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>

namespace engine {

GLUESORT_REGISTER_COMPONENT(BoxCollider, Collider);

void BoxCollider::Reflect(TypeBuilder<BoxCollider>& b) {
    b.Property("_center", &BoxCollider::Center, &BoxCollider::SetCenter);
    b.Property("_size", &BoxCollider::Size, &BoxCollider::SetSize);
}

void BoxCollider::SetCenter(const glm::vec3& c) {
    _center = c;
    ShapeChanged();
}

void BoxCollider::SetSize(const glm::vec3& s) {
    _size = glm::abs(s);
    ShapeChanged();
}

std::unique_ptr<btCollisionShape> BoxCollider::CreateShape(const glm::vec3& scale) const {
    // Built at its real size: a scaled unit box keeps a unit-sized margin and turns round when small.
    const glm::vec3 half = glm::max(_size * glm::abs(scale) * 0.5f, glm::vec3(1e-4f));
    auto shape = std::make_unique<btBoxShape>(btVector3(half.x, half.y, half.z));
    // The margin sits inside the box; keep it below a fifth of the smallest half extent.
    shape->setMargin(std::min(shape->getMargin(), 0.2f * std::min({half.x, half.y, half.z})));
    return shape;
}

float BoxCollider::InnerRadius(const glm::vec3& scale) const {
    const glm::vec3 half = _size * glm::abs(scale) * 0.5f;
    return std::min({half.x, half.y, half.z});
}

}  // namespace engine
