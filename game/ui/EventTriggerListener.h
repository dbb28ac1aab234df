#pragma once
#include "engine/core/Object.h"
#include "engine/ui/PointerTrigger.h"

#include <cstdint>
#include <functional>

namespace engine {
class GameObject;
}

/// Takes the interface's pointer events for its object and hands each to one callback slot.
/// Since it handles every kind, an element with a relay takes the presses, clicks and drags
/// that start on it or on a child without a relay of its own.
///
/// One press at a time: while a pointer holds the element down, a second pointer (another
/// finger, or the mouse beside a touch) neither presses nor clicks it, so one gesture is one action.
class EventTriggerListener : public engine::PointerTrigger {
public:
    using VoidDelegate = std::function<void(engine::GameObject*)>;
    using DataDelegate = std::function<void(engine::GameObject*, const engine::PointerEvent&)>;

    /// The relay of the object, added when it has none.
    static EventTriggerListener* Get(engine::GameObject* go);

    VoidDelegate onClick;
    VoidDelegate onDown;
    VoidDelegate onEnter;
    VoidDelegate onExit;
    VoidDelegate onUp;
    VoidDelegate onSelect;
    VoidDelegate onUpdateSelect;
    DataDelegate onDragStart;
    DataDelegate onDrag;
    DataDelegate onDragEnd;
    DataDelegate onPointDown;
    DataDelegate onPointUp;

    void OnPointerEnter(const engine::PointerEvent& e) override;
    void OnPointerExit(const engine::PointerEvent& e) override;
    void OnDrag(const engine::PointerEvent& e) override;
    void OnPointerDown(const engine::PointerEvent& e) override;
    void OnPointerUp(const engine::PointerEvent& e) override;
    void OnPointerClick(const engine::PointerEvent& e) override;
    void OnSelect(const engine::PointerEvent& e) override;
    void OnUpdateSelected(const engine::PointerEvent& e) override;
    void OnBeginDrag(const engine::PointerEvent& e) override;
    void OnEndDrag(const engine::PointerEvent& e) override;

protected:
    void OnDisable() override;

private:
    /// True when the event comes from the pointer that holds the press (or from no pointer at all).
    bool FromHolder(const engine::PointerEvent& e) const;
    /// True while the pointer that pressed is still down somewhere.
    bool HolderStillDown() const;

    static constexpr int kNoPointer = -2;
    int _holder = kNoPointer;    // the pointer whose press the element took
    int _released = kNoPointer;  // the pointer that last released it: its click and drag end still count
};
