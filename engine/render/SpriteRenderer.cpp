/*
 * Keeps the list of enabled sprite renderers that All() hands out, and binds the sprite fields to
 * their accessors for loading.
 */
#include "engine/render/SpriteRenderer.h"

#include "engine/assets/Texture.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

GLUESORT_REGISTER_COMPONENT(::engine::SpriteRenderer, Renderer);

void SpriteRenderer::Reflect(TypeBuilder<SpriteRenderer>& b) {
    b.Property("_sprite", &SpriteRenderer::GetSprite, &SpriteRenderer::SetSprite);
    b.Property("_color", &SpriteRenderer::GetColor, &SpriteRenderer::SetColor);
    b.Property("_flipX", &SpriteRenderer::FlipX, &SpriteRenderer::SetFlipX);
    b.Property("_flipY", &SpriteRenderer::FlipY, &SpriteRenderer::SetFlipY);
}

namespace {
detail::SwapList<SpriteRenderer>& Registry() {
    // Never destroyed, so components torn down during exit still find it.
    static auto* list = new detail::SwapList<SpriteRenderer>();
    return *list;
}
}  // namespace

// Covers destruction without a prior OnDisable, which would leave a dangling pointer in All(); if
// already removed, _listIndex is -1 and Remove does nothing.
SpriteRenderer::~SpriteRenderer() { Registry().Remove(this); }
const std::vector<SpriteRenderer*>& SpriteRenderer::All() { return Registry().Items(); }
// Enabling or disabling while looping over All() can reorder or reallocate it.
void SpriteRenderer::OnEnable() { Registry().Add(this); }
void SpriteRenderer::OnDisable() { Registry().Remove(this); }

}  // namespace engine
