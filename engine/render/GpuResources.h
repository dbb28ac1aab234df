#pragma once
#include "engine/core/Asset.h"

#include <cstdint>

namespace engine {

class Mesh;
class Texture;

namespace detail {

/// Buffers of a mesh on the GPU, kept on the mesh asset. Owner is the render device that made
/// them: another device (a new context) makes its own, and names of a dead device are never freed
/// into a context that does not know them.
struct GpuMesh : AssetRuntimeData {
    ~GpuMesh() override;
    uint64_t owner = 0;
    unsigned vao = 0;
    unsigned vertexBuffer = 0;
    unsigned indexBuffer = 0;
    int indexCount = 0;
    float radius = 0.0f;  ///< largest distance of a vertex from the origin, for bounds
};

/// A texture on the GPU, kept on the texture asset.
struct GpuTexture : AssetRuntimeData {
    ~GpuTexture() override;
    uint64_t owner = 0;
    unsigned id = 0;
};

/// The device whose names may be freed (the live one), 0 when none.
uint64_t LiveDevice();
void SetLiveDevice(uint64_t device);

/// The mesh's GPU data for the device, uploaded on first use; null for an empty mesh.
/// The instance buffer is bound to the vertex array at the model slots (a mat4 per instance).
GpuMesh* MeshOnGpu(Mesh& mesh, uint64_t device, unsigned instanceBuffer);
/// The texture's GL name for the device, uploaded on first use; 0 for an empty texture.
unsigned TextureOnGpu(Texture& texture, uint64_t device);

}  // namespace detail
}  // namespace engine
