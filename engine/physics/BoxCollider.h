#pragma once
#include "engine/physics/Collider.h"

#include "engine/core/TypeBuilderFwd.h"

namespace engine {

/// An axis-aligned box in the object's space.
class BoxCollider : public Collider {
public:
    glm::vec3 Center() const { return _center; }
    void SetCenter(const glm::vec3& c);
    /// Full edge lengths before scaling.
    glm::vec3 Size() const { return _size; }
    void SetSize(const glm::vec3& s);

    std::unique_ptr<btCollisionShape> CreateShape(const glm::vec3& scale) const override;
    glm::vec3 ShapeCenter() const override { return _center; }
    float InnerRadius(const glm::vec3& scale) const override;

    /// Serialised fields for scene and template files.
    static void Reflect(TypeBuilder<BoxCollider>& b);

private:
    glm::vec3 _center{0.0f};
    glm::vec3 _size{1.0f};
};

}  // namespace engine
