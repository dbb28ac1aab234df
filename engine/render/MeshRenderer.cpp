/*
 * Lists the enabled mesh renderers and finds the mesh filter each one draws from.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

GLUESORT_REGISTER_COMPONENT(::engine::MeshRenderer, Renderer);

namespace {
detail::SwapList<MeshRenderer>& Registry() {
    // Never destroyed, so components torn down during exit still find it.
    static auto* list = new detail::SwapList<MeshRenderer>();
    return *list;
}
}  // namespace

// After OnDisable this is a second removal, so Remove has to accept a renderer that is no longer
// listed.
MeshRenderer::~MeshRenderer() { Registry().Remove(this); }
const std::vector<MeshRenderer*>& MeshRenderer::All() { return Registry().Items(); }
void MeshRenderer::OnEnable() { Registry().Add(this); }
void MeshRenderer::OnDisable() { Registry().Remove(this); }

// Searches the object only while the cached reference yields null, so a filter added later is
// still found.
MeshFilter* MeshRenderer::Filter() {
    MeshFilter* f = _filter.Get();
    if (f == nullptr) {
        f = GetComponent<MeshFilter>();
        _filter = f;
    }
    return f;
}

}  // namespace engine
