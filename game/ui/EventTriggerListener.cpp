/*
 * Routes pointer events into callback slots behind a filter that lets one pointer at a time work
 * the element. A press stores its pointer id in _holder; the release moves the id to _released,
 * which lets the click and the drag end that follow it through. Enter, exit and the selection
 * events skip the filter. Users of one object share its relay, so assigning a slot replaces the
 * callback set there before.
 */
#include "game/ui/EventTriggerListener.h"

#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/input/Input.h"

GLUESORT_REGISTER_COMPONENT(EventTriggerListener, engine::PointerTrigger);

EventTriggerListener* EventTriggerListener::Get(engine::GameObject* go) {
    if (!go) return nullptr;
    if (auto* relay = go->GetComponent<EventTriggerListener>()) return relay;
    return go->AddComponent<EventTriggerListener>();
}

bool EventTriggerListener::HolderStillDown() const {
    if (_holder == kNoPointer) return false;
    // Holder -1 has no finger id to look for, so the held state of the pointer answers for it, and
    // only while there are no touches. Other holders are down as long as a current touch carries
    // their id.
    if (_holder == -1) return engine::Input::TouchCount() == 0 && engine::Input::PointerHeld();
    for (int i = 0; i < engine::Input::TouchCount(); ++i)
        if (engine::Input::GetTouch(i).fingerId == _holder) return true;
    return false;
}

bool EventTriggerListener::FromHolder(const engine::PointerEvent& e) const {
    return e.PointerId == _holder || e.PointerId == _released;
}

// A press cut short by disabling must not keep the element claimed, nor let a late click or drag
// event through afterwards.
void EventTriggerListener::OnDisable() {
    _holder = kNoPointer;
    _released = kNoPointer;
}

void EventTriggerListener::OnPointerEnter(const engine::PointerEvent&) {
    if (onEnter) onEnter(GetGameObject());
}

void EventTriggerListener::OnPointerExit(const engine::PointerEvent&) {
    if (onExit) onExit(GetGameObject());
}

// While finger 0 holds the element, finger 1 is turned away here, and its release and click fail
// the id tests below. Asking the input as well lets a new press take over when the old holder's
// release did not arrive here.
void EventTriggerListener::OnPointerDown(const engine::PointerEvent& e) {
    // A second pointer on an element already held down would repeat the first one's action.
    if (_holder != kNoPointer && _holder != e.PointerId && HolderStillDown()) return;
    _holder = e.PointerId;
    _released = kNoPointer;
    // The callbacks may destroy this relay: hold the object by handle and look again after each.
    engine::Ref<EventTriggerListener> self(this);
    // Fetched before the first callback, because the relay may be gone after it.
    engine::GameObject* go = GetGameObject();
    if (onDown) onDown(go);
    if (self && onPointDown) onPointDown(go, e);
}

void EventTriggerListener::OnPointerUp(const engine::PointerEvent& e) {
    if (e.PointerId != _holder) return;
    // The state changes before the callbacks run, so they already find the press ended.
    _holder = kNoPointer;
    _released = e.PointerId;
    engine::Ref<EventTriggerListener> self(this);
    engine::GameObject* go = GetGameObject();
    if (onUp) onUp(go);
    if (self && onPointUp) onPointUp(go, e);
}

void EventTriggerListener::OnPointerClick(const engine::PointerEvent& e) {
    // Counts only after OnPointerUp has stored this pointer, so the release has to be delivered
    // before the click.
    if (e.PointerId != _released) return;
    if (onClick) onClick(GetGameObject());
}

void EventTriggerListener::OnSelect(const engine::PointerEvent&) {
    if (onSelect) onSelect(GetGameObject());
}

void EventTriggerListener::OnUpdateSelected(const engine::PointerEvent&) {
    if (onUpdateSelect) onUpdateSelect(GetGameObject());
}

void EventTriggerListener::OnBeginDrag(const engine::PointerEvent& e) {
    if (!FromHolder(e)) return;
    if (onDragStart) onDragStart(GetGameObject(), e);
}

void EventTriggerListener::OnDrag(const engine::PointerEvent& e) {
    if (!FromHolder(e)) return;
    if (onDrag) onDrag(GetGameObject(), e);
}

void EventTriggerListener::OnEndDrag(const engine::PointerEvent& e) {
    if (!FromHolder(e)) return;
    if (onDragEnd) onDragEnd(GetGameObject(), e);
}
