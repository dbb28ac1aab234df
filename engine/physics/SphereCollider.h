#pragma once
#include "engine/physics/Collider.h"

#include "engine/core/TypeBuilderFwd.h"

namespace engine {

/// A ball; it scales by the largest axis of the object's world scale.
class SphereCollider : public Collider {
public:
    glm::vec3 Center() const { return _center; }
    void SetCenter(const glm::vec3& c);
    float Radius() const { return _radius; }
    void SetRadius(float r);

    std::unique_ptr<btCollisionShape> CreateShape(const glm::vec3& scale) const override;
    glm::vec3 ShapeCenter() const override { return _center; }
    float InnerRadius(const glm::vec3& scale) const override;
    bool Rolls() const override { return true; }

    /// Serialised fields for scene and template files.
    static void Reflect(TypeBuilder<SphereCollider>& b);

private:
    glm::vec3 _center{0.0f};
    float _radius = 0.5f;
};

}  // namespace engine
