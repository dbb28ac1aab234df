#pragma once
#include "engine/core/Component.h"
#include "engine/core/TypeBuilderFwd.h"

#include <memory>

namespace engine {

class Mesh;

/// Holds the mesh that the object's mesh renderer draws.
class MeshFilter : public Component {
public:
    ~MeshFilter() override;
    /// The mesh (shared with every other filter that uses it).
    const std::shared_ptr<Mesh>& SharedMesh() const { return _mesh; }
    void SetSharedMesh(std::shared_ptr<Mesh> mesh) { _mesh = std::move(mesh); }

    /// The fields scene and template files set.
    static void Reflect(TypeBuilder<MeshFilter>& b);

private:
    std::shared_ptr<Mesh> _mesh;
};

}  // namespace engine
