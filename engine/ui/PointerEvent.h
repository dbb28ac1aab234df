#pragma once
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

#include <glm/vec2.hpp>

namespace engine {

/// The kinds of events the interface event system delivers.
enum class PointerEventKind { Enter, Exit, Down, Up, Click, BeginDrag, Drag, EndDrag, Select, UpdateSelected };

/// Which button a pointer event is about (touches count as the left button).
enum class PointerButton { Left, Right, Middle };

/// What the event system knows about one pointer, handed to every handler it calls.
struct PointerEvent {
    int PointerId = -1;  ///< -1 for the mouse, else the touch finger id
    PointerButton Button = PointerButton::Left;
    glm::vec2 Position{0.0f};       ///< pixels, origin bottom left
    glm::vec2 Delta{0.0f};          ///< movement since the previous frame
    glm::vec2 PressPosition{0.0f};  ///< where the pointer went down
    bool Dragging = false;          ///< a drag has begun and not yet ended
    bool EligibleForClick = false;  ///< a release now would count as a click
    Ref<GameObject> PointerEnter;   ///< element under the pointer
    Ref<GameObject> PointerPress;   ///< handler that took the press
    Ref<GameObject> PointerDrag;    ///< handler that takes the drag
};

}  // namespace engine
