/*
 * Builds an image's single quad. Populate starts from the full rectangle and the sprite's part of
 * its texture, shrinks the rectangle if the aspect is kept, then cuts both for a filled image. The
 * order matters: the fill is a share of the shrunken width, not of the whole element.
 */
#include "engine/ui/Image.h"

#include "engine/assets/Texture.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIMesh.h"

#include <algorithm>

namespace engine {

GLUESORT_REGISTER_COMPONENT(Image, Graphic);
GLUESORT_REGISTER_ENUM(ImageType, {{"Simple", ImageType::Simple}, {"Filled", ImageType::Filled}});
GLUESORT_REGISTER_ENUM(FillOrigin, {{"Left", FillOrigin::Left}, {"Right", FillOrigin::Right}});

void Image::Reflect(TypeBuilder<Image>& b) {
    b.Field("_sprite", &Image::_sprite);
    b.Field("_type", &Image::_type);
    b.Property("_fillAmount", &Image::FillAmount, &Image::SetFillAmount);
    b.Field("_fillOrigin", &Image::_fillOrigin);
    b.Field("_preserveAspect", &Image::_preserveAspect);
}

void Image::SetFillAmount(float amount) { _fillAmount = std::clamp(amount, 0.0f, 1.0f); }

void Image::SetNativeSize() {
    RectTransform* rt = GetRectTransform();
    if (!_sprite || !rt) return;
    const PixelRect& r = _sprite->Rect();
    // A sprite without a positive value is treated as 100 pixels per unit, which also avoids
    // dividing by zero.
    float ppu = _sprite->PixelsPerUnit() > 0 ? _sprite->PixelsPerUnit() : 100.0f;
    // A native-size element keeps its anchors; its size delta makes up the difference.
    glm::vec2 anchorsSpan = rt->Rect().Size() - rt->SizeDelta();
    // With a 300-wide rectangle and a size delta of 100, the anchors span 200. A 64-pixel sprite
    // at 50 per unit should be 128 wide, so the delta becomes -72.
    rt->SetSizeDelta(glm::vec2(r.width, r.height) * (100.0f / ppu) - anchorsSpan);
}

void Image::Populate(UIMesh& mesh, float alpha) {
    RectTransform* rt = GetRectTransform();
    if (!rt) return;
    UIRect rect = rt->Rect();
    glm::vec2 min = rect.Min(), max = rect.Max();
    glm::vec4 uv(0, 0, 1, 1);
    UITextureRef tex;
    if (_sprite && _sprite->GetTexture() && _sprite->GetTexture()->Width() > 0) {
        const Texture& t = *_sprite->GetTexture();
        const PixelRect& r = _sprite->Rect();
        float w = static_cast<float>(t.Width()), h = static_cast<float>(t.Height());
        // Pixel edges become fractions of the texture: x 64 and width 128 in a 256-pixel texture
        // give u from 0.25 to 0.75.
        uv = {r.x / w, r.y / h, (r.x + r.width) / w, (r.y + r.height) / h};
        tex.texture = &t;
        if (_preserveAspect && r.width > 0 && r.height > 0 && rect.width > 0 && rect.height > 0) {
            float spriteAspect = r.width / r.height;
            float rectAspect = rect.width / rect.height;
            glm::vec2 size = rect.Size();
            // The tighter side is kept and the other shrinks. In a 200 by 100 rectangle, a 4:1
            // sprite becomes 200 by 50 and a square one 100 by 100, both centred.
            if (spriteAspect > rectAspect) size.y = size.x / spriteAspect;
            else size.x = size.y * spriteAspect;
            glm::vec2 c = rect.Center();
            min = c - size * 0.5f;
            max = c + size * 0.5f;
        }
    } else {
        tex.texture = MaterialTexture();
    }
    if (_type == ImageType::Filled) {
        if (_fillAmount <= 0.0f) return;
        float width = max.x - min.x;
        float uw = uv.z - uv.x;
        // Position and u are cut by the same share, so the picture is uncovered rather than
        // squeezed. At 0.25 from the left, a 200-wide quad keeps its first 50 units and the first
        // quarter of its u range.
        if (_fillOrigin == FillOrigin::Left) {
            max.x = min.x + width * _fillAmount;
            uv.z = uv.x + uw * _fillAmount;
        } else {
            min.x = max.x - width * _fillAmount;
            uv.x = uv.z - uw * _fillAmount;
        }
    }
    mesh.AddQuad(rt->LocalToWorldMatrix(), min, max, uv, ToVec4(DrawColor(), alpha), tex);
}

}  // namespace engine
