#include "engine/render/MeshFilter.h"

#include "engine/assets/Mesh.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

GLUESORT_REGISTER_COMPONENT(::engine::MeshFilter, Component);

// Defined here so that the class's type information, and with it this file's registration, is
// linked into every program that draws meshes.
MeshFilter::~MeshFilter() = default;

void MeshFilter::Reflect(TypeBuilder<MeshFilter>& b) {
    b.Property("_mesh", &MeshFilter::SharedMesh, &MeshFilter::SetSharedMesh);
}

}  // namespace engine
