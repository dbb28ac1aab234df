/*
 * Maps an event kind to the matching virtual method, so the sender needs no knowledge of the
 * handlers.
 */
#include "engine/ui/PointerTrigger.h"

#include "engine/core/TypeRegistry.h"

namespace engine {

GLUESORT_REGISTER_COMPONENT(PointerTrigger, Behaviour);

void PointerTrigger::Dispatch(PointerEventKind kind, const PointerEvent& e) {
    // Handles is not consulted here; filtering by kind is up to the caller. A value outside the
    // listed kinds calls nothing.
    switch (kind) {
        case PointerEventKind::Enter: OnPointerEnter(e); break;
        case PointerEventKind::Exit: OnPointerExit(e); break;
        case PointerEventKind::Down: OnPointerDown(e); break;
        case PointerEventKind::Up: OnPointerUp(e); break;
        case PointerEventKind::Click: OnPointerClick(e); break;
        case PointerEventKind::BeginDrag: OnBeginDrag(e); break;
        case PointerEventKind::Drag: OnDrag(e); break;
        case PointerEventKind::EndDrag: OnEndDrag(e); break;
        case PointerEventKind::Select: OnSelect(e); break;
        case PointerEventKind::UpdateSelected: OnUpdateSelected(e); break;
    }
}

}  // namespace engine
