/*
 * Draws one quad over the whole rectangle, using its own texture if that has width and otherwise
 * the material's.
 */
#include "engine/ui/RawImage.h"

#include "engine/assets/Texture.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIMesh.h"

namespace engine {

GLUESORT_REGISTER_COMPONENT(RawImage, Graphic);

void RawImage::Reflect(TypeBuilder<RawImage>& b) {
    b.Field("_texture", &RawImage::_texture);
    b.Field("_uvRect", &RawImage::_uvRect);
}

void RawImage::Populate(UIMesh& mesh, float alpha) {
    RectTransform* rt = GetRectTransform();
    if (!rt) return;
    UITextureRef tex;
    tex.texture = _texture && _texture->Width() > 0 ? _texture.get() : MaterialTexture();
    // Converts position and size to two corners: (0.25, 0, 0.5, 1) becomes u from 0.25 to 0.75 and
    // v from 0 to 1.
    glm::vec4 uv(_uvRect.x, _uvRect.y, _uvRect.x + _uvRect.z, _uvRect.y + _uvRect.w);
    mesh.AddQuad(rt->LocalToWorldMatrix(), rt->Rect().Min(), rt->Rect().Max(), uv, ToVec4(DrawColor(), alpha), tex);
}

}  // namespace engine
