#include "engine/physics/MeshCollider.h"

#include "engine/assets/Mesh.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"

#include <btBulletCollisionCommon.h>

namespace engine {

GLUESORT_REGISTER_COMPONENT(MeshCollider, Collider);

void MeshCollider::Reflect(TypeBuilder<MeshCollider>& b) {
    b.Property("_mesh", &MeshCollider::SharedMesh, &MeshCollider::SetSharedMesh);
}

namespace {
// A triangle mesh shape that owns the arrays Bullet reads from.
class OwnedMeshShape : public btBvhTriangleMeshShape {
public:
    OwnedMeshShape(std::unique_ptr<btTriangleIndexVertexArray> arrays, std::vector<btScalar> vertices, std::vector<int> indices)
        : btBvhTriangleMeshShape(arrays.get(), true),
          _arrays(std::move(arrays)),
          _vertices(std::move(vertices)),
          _indices(std::move(indices)) {}

    static std::unique_ptr<OwnedMeshShape> Make(std::vector<btScalar> vertices, std::vector<int> indices) {
        auto arrays = std::make_unique<btTriangleIndexVertexArray>(
            static_cast<int>(indices.size() / 3), indices.data(), static_cast<int>(3 * sizeof(int)),
            static_cast<int>(vertices.size() / 3), vertices.data(), static_cast<int>(3 * sizeof(btScalar)));
        // The vectors' buffers stay where they are when moved into the shape.
        return std::unique_ptr<OwnedMeshShape>(new OwnedMeshShape(std::move(arrays), std::move(vertices), std::move(indices)));
    }

private:
    std::unique_ptr<btTriangleIndexVertexArray> _arrays;
    std::vector<btScalar> _vertices;
    std::vector<int> _indices;
};
}  // namespace

MeshCollider::MeshCollider() = default;
MeshCollider::~MeshCollider() = default;

void MeshCollider::SetSharedMesh(std::shared_ptr<Mesh> mesh) {
    _mesh = std::move(mesh);
    ShapeChanged();
}

// Stored even while a mesh asset is set, but CreateShape reads them only once the mesh is null.
void MeshCollider::SetTriangles(std::vector<glm::vec3> positions, std::vector<uint32_t> indices) {
    _positions = std::move(positions);
    _indices = std::move(indices);
    ShapeChanged();
}

std::unique_ptr<btCollisionShape> MeshCollider::CreateShape(const glm::vec3& scale) const {
    std::vector<btScalar> vertices;
    std::vector<int> indices;
    const size_t count = _mesh ? _mesh->Vertices().size() : _positions.size();
    const std::vector<uint32_t>& src = _mesh ? _mesh->Indices() : _indices;
    vertices.reserve(count * 3);
    for (size_t i = 0; i < count; ++i) {
        // Scale is baked into the vertices with its sign, so a negative axis mirrors the mesh.
        const glm::vec3 p = (_mesh ? _mesh->Vertices()[i].position : _positions[i]) * scale;
        vertices.insert(vertices.end(), {p.x, p.y, p.z});
    }
    // A trailing one or two indices are ignored: 7 indices give two triangles.
    for (size_t i = 0; i + 2 < src.size(); i += 3) {
        // Checked before the casts to int, since Bullet would read past the vertex buffer. A bad
        // triangle is dropped and the rest still collide.
        if (src[i] >= count || src[i + 1] >= count || src[i + 2] >= count) {
            Log::Error("MeshCollider '{}': triangle {} names a vertex past the {} given", Name(), i / 3, count);
            continue;
        }
        indices.insert(indices.end(), {static_cast<int>(src[i]), static_cast<int>(src[i + 1]), static_cast<int>(src[i + 2])});
    }
    if (indices.empty()) {
        // Bullet cannot build a tree of no triangles; an empty mesh collides with nothing.
        return std::make_unique<btEmptyShape>();
    }
    return OwnedMeshShape::Make(std::move(vertices), std::move(indices));
}

// A surface has no inside to hold a sphere.
float MeshCollider::InnerRadius(const glm::vec3&) const { return 0.0f; }

}  // namespace engine
