#include "engine/render/GpuResources.h"

#include "engine/assets/Mesh.h"
#include "engine/assets/Texture.h"
#include "engine/render/GL.h"
#include "engine/render/VertexSlots.h"

#include <glm/geometric.hpp>
#include <glm/mat4x4.hpp>

#include <algorithm>
#include <cstddef>

namespace engine::detail {

namespace {
uint64_t g_liveDevice = 0;
}

uint64_t LiveDevice() { return g_liveDevice; }
void SetLiveDevice(uint64_t device) { g_liveDevice = device; }

GpuMesh::~GpuMesh() {
    // GL names are small numbers that each context hands out anew, so deleting a dead device's
    // names could destroy unrelated objects in the current one.
    if (owner == 0 || owner != g_liveDevice) return;
    if (vao != 0) glDeleteVertexArrays(1, &vao);
    if (vertexBuffer != 0) glDeleteBuffers(1, &vertexBuffer);
    if (indexBuffer != 0) glDeleteBuffers(1, &indexBuffer);
}

GpuTexture::~GpuTexture() {
    if (owner != 0 && owner == g_liveDevice && id != 0) glDeleteTextures(1, &id);
}

GpuMesh* MeshOnGpu(Mesh& mesh, uint64_t device, unsigned instanceBuffer) {
    GpuMesh* gpu = mesh.RuntimeData<GpuMesh>();
    if (gpu != nullptr && gpu->owner == device) return gpu->indexCount > 0 ? gpu : nullptr;
    if (gpu != nullptr) mesh.DetachRuntimeData<GpuMesh>();
    gpu = &mesh.AttachRuntimeData<GpuMesh>();
    gpu->owner = device;
    const auto& vertices = mesh.Vertices();
    const auto& indices = mesh.Indices();
    if (vertices.empty() || indices.empty()) return nullptr;
    for (const MeshVertex& v : vertices) gpu->radius = std::max(gpu->radius, glm::length(v.position));

    glGenVertexArrays(1, &gpu->vao);
    glBindVertexArray(gpu->vao);
    glGenBuffers(1, &gpu->vertexBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, gpu->vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(MeshVertex)), vertices.data(),
                 GL_STATIC_DRAW);
    constexpr GLsizei stride = sizeof(MeshVertex);
    glEnableVertexAttribArray(VertexSlot::Position);
    glVertexAttribPointer(VertexSlot::Position, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(VertexSlot::Normal);
    glVertexAttribPointer(VertexSlot::Normal, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
    glEnableVertexAttribArray(VertexSlot::UV);
    glVertexAttribPointer(VertexSlot::UV, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, uv)));
    glGenBuffers(1, &gpu->indexBuffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu->indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)), indices.data(),
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    SetUpInstanceSlots(VertexSlot::Model, VertexSlot::ModelColumns, sizeof(glm::mat4));
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    gpu->indexCount = static_cast<int>(indices.size());
    return gpu;
}

unsigned TextureOnGpu(Texture& texture, uint64_t device) {
    GpuTexture* gpu = texture.RuntimeData<GpuTexture>();
    if (gpu != nullptr && gpu->owner == device) return gpu->id;
    if (gpu != nullptr) texture.DetachRuntimeData<GpuTexture>();
    gpu = &texture.AttachRuntimeData<GpuTexture>();
    gpu->owner = device;
    const size_t expected =
        static_cast<size_t>(std::max(texture.Width(), 0)) * static_cast<size_t>(std::max(texture.Height(), 0)) * 4;
    if (expected == 0 || texture.Pixels().size() != expected) return 0;
    glGenTextures(1, &gpu->id);
    glBindTexture(GL_TEXTURE_2D, gpu->id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture.Width(), texture.Height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 texture.Pixels().data());
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
    return gpu->id;
}

}  // namespace engine::detail
