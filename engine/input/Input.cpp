/*
 * Turns pointer and key events queued by the host into a snapshot that stays fixed for one frame.
 * OnFrameStart first clears last frame's edges, then feeds the queue in order to Apply, which
 * updates the touch list and the primary pointer or refuses an event that must wait. The static
 * getters read that snapshot from the current engine's Input, so they describe the frame whose
 * OnFrameStart ran last.
 */
#include "engine/input/Input.h"

#include <algorithm>

namespace engine {

Input& Input::Get() { return Engine::Current().GetOrAddSystem<Input>(); }

bool Input::PointerDown() { return Get()._down; }
bool Input::PointerHeld() { return Get()._held; }
bool Input::PointerUp() { return Get()._up; }
glm::vec2 Input::PointerPosition() { return Get()._position; }
glm::vec2 Input::PointerDelta() { return Get()._delta; }
int Input::TouchCount() { return static_cast<int>(Get()._touches.size()); }
int Input::FirstFingerId() {
    auto& t = Get()._touches;
    return t.empty() ? -1 : t.front().fingerId;
}
glm::ivec2 Input::ScreenSize() { return Get()._screen; }
bool Input::KeyDown(std::string_view name) {
    const auto& keys = Get()._keysDown;
    return std::find(keys.begin(), keys.end(), name) != keys.end();
}

const Touch& Input::GetTouch(int index) {
    static const Touch none{};
    auto& t = Get()._touches;
    if (index < 0 || index >= static_cast<int>(t.size())) return none;
    return t[index];
}

void Input::OnFrameStart() {
    _down = _up = false;
    // Swapping hands over the queued keys and reuses both buffers; a key pushed after this shows
    // up next frame.
    _keysDown.swap(_keyQueue);
    _keyQueue.clear();
    // Fingers lifted last frame leave now; the rest carry over without their edges.
    std::erase_if(_touches, [](const Touch& t) { return t.ended; });
    for (Touch& t : _touches) t.began = false, t.deltaPosition = {0, 0};
    // An edge that would undo one already seen this frame waits for the next frame,
    // so a press and release between two frames is a down now and an up next frame.
    while (!_queue.empty() && Apply(_queue.front())) _queue.pop_front();
    _delta = _position - _lastPosition;
    _lastPosition = _position;
}

// Returns false, before changing anything, when the event has to stay queued. With Down and Up
// queued together, Down sets _down, Up is refused, and the next frame clears _down and takes Up.
bool Input::Apply(const PointerInput& e) {
    bool primary = false;
    switch (e.action) {
        case PointerAction::Down: primary = !_held; break;
        case PointerAction::Up: primary = _held && _primaryFinger == e.finger; break;
        // With nothing held, only the mouse moves the position, and only while no touch is listed.
        case PointerAction::Move: primary = _held ? _primaryFinger == e.finger : (e.finger < 0 && _touches.empty()); break;
    }
    auto touch = std::find_if(_touches.begin(), _touches.end(), [&](const Touch& t) { return t.fingerId == e.finger; });
    if (e.finger >= 0 && touch != _touches.end()) {
        if (e.action == PointerAction::Down && touch->ended) return false;
        if (e.action == PointerAction::Up && touch->began) return false;
    }
    if (primary && e.action == PointerAction::Down && _up) return false;
    if (primary && e.action == PointerAction::Up && _down) return false;

    if (e.finger >= 0) {
        if (e.action == PointerAction::Down && touch == _touches.end()) {
            _touches.push_back({e.finger, e.position, {0, 0}, true, false});
        } else if (touch != _touches.end() && !touch->ended) {
            touch->deltaPosition += e.position - touch->position;
            touch->position = e.position;
            if (e.action == PointerAction::Up) touch->ended = true;
        }
    }
    if (!primary) return true;
    _position = e.position;
    if (e.action == PointerAction::Down) {
        _down = _held = true;
        _primaryFinger = e.finger;
    } else if (e.action == PointerAction::Up) {
        _up = true;
        _held = false;
        // Matches neither a finger nor the mouse's -1, so a second finger still down does not take
        // over; the next Down does.
        _primaryFinger = -2;
    }
    return true;
}

}  // namespace engine
