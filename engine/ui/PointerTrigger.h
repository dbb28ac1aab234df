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

    /// The pointer came over this object or one of its children.
    virtual void OnPointerEnter(const PointerEvent&) {}
    /// The pointer left this object and its children.
    virtual void OnPointerExit(const PointerEvent&) {}
    /// The pointer went down on this object (or a child without a handler of its own).
    virtual void OnPointerDown(const PointerEvent&) {}
    /// The pointer that went down here came up, wherever it is now.
    virtual void OnPointerUp(const PointerEvent&) {}
    /// The pointer went down and came up over this same handler.
    virtual void OnPointerClick(const PointerEvent&) {}
    /// The pressed pointer moved past the drag threshold.
    virtual void OnBeginDrag(const PointerEvent&) {}
    /// The dragging pointer moved this frame.
    virtual void OnDrag(const PointerEvent&) {}
    /// The dragging pointer came up.
    virtual void OnEndDrag(const PointerEvent&) {}
    /// The object became the event system's selection.
    virtual void OnSelect(const PointerEvent&) {}
    /// Once a frame while the object is selected.
    virtual void OnUpdateSelected(const PointerEvent&) {}

    /// Calls the method for a kind.
    void Dispatch(PointerEventKind kind, const PointerEvent& e);
};

}  // namespace engine
