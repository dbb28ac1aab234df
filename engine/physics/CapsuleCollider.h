#pragma once
#include "engine/physics/Collider.h"

#include "engine/core/TypeBuilderFwd.h"

namespace engine {

/// A capsule along one local axis (0 = x, 1 = y, 2 = z); height includes both caps.
class CapsuleCollider : public Collider {
public:
    glm::vec3 Center() const { return _center; }
    void SetCenter(const glm::vec3& c);
    float Radius() const { return _radius; }
    void SetRadius(float r);
    float Height() const { return _height; }
    void SetHeight(float h);
    int Direction() const { return _direction; }
    void SetDirection(int axis);

    std::unique_ptr<btCollisionShape> CreateShape(const glm::vec3& scale) const override;
    glm::vec3 ShapeCenter() const override { return _center; }
    float InnerRadius(const glm::vec3& scale) const override;
    bool Rolls() const override { return true; }

    /// Serialised fields for scene and template files.
    static void Reflect(TypeBuilder<CapsuleCollider>& b);

private:
    glm::vec3 _center{0.0f};
    float _radius = 0.5f;
    float _height = 2.0f;
    int _direction = 1;
};

}  // namespace engine
