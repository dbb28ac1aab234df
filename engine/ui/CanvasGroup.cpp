/*
 * Registers the group's settings and marks the interface structure as touched when a group is
 * enabled or disabled; the setters only store their values.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/core/TypeRegistry.h"
#include "engine/ui/UIStamp.h"

#include <algorithm>

namespace engine {

GLUESORT_REGISTER_COMPONENT(CanvasGroup, Behaviour);

void CanvasGroup::Reflect(TypeBuilder<CanvasGroup>& b) {
    // Bound through the setter, so an alpha written by reflection is clamped as well.
    b.Property("_alpha", &CanvasGroup::Alpha, &CanvasGroup::SetAlpha);
    b.Property("_blocksRaycasts", &CanvasGroup::BlocksRaycasts, &CanvasGroup::SetBlocksRaycasts);
    b.Property("_interactable", &CanvasGroup::Interactable, &CanvasGroup::SetInteractable);
}

void CanvasGroup::SetAlpha(float a) { _alpha = std::clamp(a, 0.0f, 1.0f); }
void CanvasGroup::SetBlocksRaycasts(bool on) { _blocksRaycasts = on; }
void CanvasGroup::OnEnable() { detail::TouchUIStructure(); }
void CanvasGroup::OnDisable() { detail::TouchUIStructure(); }

}  // namespace engine
