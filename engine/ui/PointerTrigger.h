#pragma once
#include "engine/core/Behaviour.h"
#include "engine/ui/PointerEvent.h"

namespace engine {

/// Base of components that take interface events for their object. The event system routes a
/// press, release, click or drag to the nearest object, from the element under the pointer up
/// through its parents, that has a trigger handling that kind; enter and exit go to every one.
class PointerTrigger : public Behaviour {
public:
    /// Whether this trigger takes events of a kind (all kinds by default).
    virtual bool Handles(PointerEventKind) const { return true; }

    virtual void OnPointerEnter(const PointerEvent&) {}
    virtual void OnPointerExit(const PointerEvent&) {}
    virtual void OnPointerDown(const PointerEvent&) {}
    virtual void OnPointerUp(const PointerEvent&) {}
    virtual void OnPointerClick(const PointerEvent&) {}
    virtual void OnBeginDrag(const PointerEvent&) {}
    virtual void OnDrag(const PointerEvent&) {}
    virtual void OnEndDrag(const PointerEvent&) {}
    virtual void OnSelect(const PointerEvent&) {}
    virtual void OnUpdateSelected(const PointerEvent&) {}

    /// Calls the method for a kind.
    void Dispatch(PointerEventKind kind, const PointerEvent& e);
};

}  // namespace engine
