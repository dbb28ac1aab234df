/*
 * Supplies what drawn elements share: a tint combined with the material's colour, a fallback
 * texture and lookups of the rect transform and canvas. Enabling, disabling and destroying a
 * graphic each mark the interface structure as touched, while changing its colour or material does
 * not.
 */
#include "engine/ui/Graphic.h"

#include "engine/assets/Material.h"
#include "engine/assets/Texture.h"
#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIStamp.h"

namespace engine {

GLUESORT_REGISTER_COMPONENT(Graphic, Behaviour);

void Graphic::Reflect(TypeBuilder<Graphic>& b) {
    b.Field("_color", &Graphic::_color);
    b.Field("_raycastTarget", &Graphic::_raycastTarget);
    b.Field("_material", &Graphic::_material);
}

// Null when the object has a plain transform, so callers check the result.
RectTransform* Graphic::GetRectTransform() const { return dynamic_cast<RectTransform*>(GetTransform()); }

Color Graphic::DrawColor() const {
    if (!_material) return _color;
    const Color m = _material->MainColor();
    return {_color.r * m.r, _color.g * m.g, _color.b * m.b, _color.a * m.a};
}

const Texture* Graphic::MaterialTexture() const {
    if (!_material) return nullptr;
    const Texture* t = _material->MainTexture().get();
    // A texture without width counts as missing.
    return t && t->Width() > 0 ? t : nullptr;
}

Canvas* Graphic::GetCanvas() const { return GetComponentInParent<Canvas>(); }

void Graphic::Awake() {
    // Runs only when the cast above fails, so an existing rect transform keeps its settings.
    if (!GetRectTransform()) GetGameObject()->AddComponent<RectTransform>();
}

void Graphic::OnEnable() { detail::TouchUIStructure(); }
void Graphic::OnDisable() { detail::TouchUIStructure(); }
void Graphic::OnDestroy() { detail::TouchUIStructure(); }

}  // namespace engine
