#include "engine/ui/Graphic.h"

#include "engine/assets/Material.h"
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

RectTransform* Graphic::GetRectTransform() const { return dynamic_cast<RectTransform*>(GetTransform()); }

Canvas* Graphic::GetCanvas() const { return GetComponentInParent<Canvas>(); }

void Graphic::Awake() {
    if (!GetRectTransform()) GetGameObject()->AddComponent<RectTransform>();
}

void Graphic::OnEnable() { detail::TouchUIStructure(); }
void Graphic::OnDisable() { detail::TouchUIStructure(); }
void Graphic::OnDestroy() { detail::TouchUIStructure(); }

}  // namespace engine
