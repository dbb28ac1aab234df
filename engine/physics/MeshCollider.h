#pragma once
#include "engine/physics/Collider.h"

#include <cstdint>
#include <vector>

namespace engine {

class Mesh;

/// A static triangle mesh, from a mesh asset or from raw arrays. It never moves with a dynamic body.
class MeshCollider : public Collider {
public:
    MeshCollider();
    ~MeshCollider() override;

    /// The mesh asset whose triangles collide.
    const std::shared_ptr<Mesh>& SharedMesh() const { return _mesh; }
    void SetSharedMesh(std::shared_ptr<Mesh> mesh);
    /// Triangles from positions and three indices per triangle (used when no mesh asset is set).
    void SetTriangles(std::vector<glm::vec3> positions, std::vector<uint32_t> indices);

    std::unique_ptr<btCollisionShape> CreateShape(const glm::vec3& scale) const override;
    float InnerRadius(const glm::vec3& scale) const override;

    /// Serialised fields for scene and template files.
    static void Reflect(TypeBuilder<MeshCollider>& b);

private:
    std::shared_ptr<Mesh> _mesh;
    std::vector<glm::vec3> _positions;
    std::vector<uint32_t> _indices;
};

}  // namespace engine
