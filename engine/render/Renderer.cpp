/*
 * Holds a renderer's material and tracks whether it is shared or the renderer's own, copying a
 * shared one the first time it is requested through GetMaterial().
 */
#include "engine/render/Renderer.h"

#include "engine/assets/Material.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

GLUESORT_REGISTER_COMPONENT(::engine::Renderer, Behaviour);

void Renderer::Reflect(TypeBuilder<Renderer>& b) {
    b.Property("_material", &Renderer::SharedMaterial, &Renderer::SetSharedMaterial);
    b.Property("_sortingOrder", &Renderer::SortingOrder, &Renderer::SetSortingOrder);
    b.Property("_castShadows", &Renderer::CastShadows, &Renderer::SetCastShadows);
    b.Property("_receiveShadows", &Renderer::ReceiveShadows, &Renderer::SetReceiveShadows);
}

void Renderer::SetSharedMaterial(std::shared_ptr<Material> material) {
    _material = std::move(material);
    // The next GetMaterial() will clone again, leaving the shared material untouched.
    _instanced = false;
}

std::shared_ptr<Material> Renderer::GetMaterial() {
    if (!_instanced && _material) {
        _material = _material->Clone();
        // Runs once per clone, so the suffix does not pile up; unnamed materials stay unnamed.
        if (!_material->Name().empty()) _material->SetName(_material->Name() + " (Instance)");
        _instanced = true;
    }
    return _material;
}

void Renderer::SetMaterial(std::shared_ptr<Material> material) {
    _material = std::move(material);
    // A material given here counts as the renderer's own, so GetMaterial() returns it uncloned.
    _instanced = _material != nullptr;
}

}  // namespace engine
