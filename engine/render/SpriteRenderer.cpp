#include "engine/render/SpriteRenderer.h"

namespace engine {

namespace {
detail::SwapList<SpriteRenderer>& Registry() {
    // Never destroyed, so components torn down during exit still find it.
    static auto* list = new detail::SwapList<SpriteRenderer>();
    return *list;
}
}  // namespace

SpriteRenderer::~SpriteRenderer() { Registry().Remove(this); }
const std::vector<SpriteRenderer*>& SpriteRenderer::All() { return Registry().Items(); }
void SpriteRenderer::OnEnable() { Registry().Add(this); }
void SpriteRenderer::OnDisable() { Registry().Remove(this); }

}  // namespace engine
