#pragma once
#include "engine/core/Engine.h"
#include "engine/input/PointerAction.h"

#include <glm/glm.hpp>

#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// One raw pointer event from a host: the mouse (finger -1) or a touch finger.
struct PointerInput {
    PointerAction action = PointerAction::Move;
    glm::vec2 position{0.0f};  // pixels, origin at the bottom left
    int finger = -1;           // -1 for the mouse, else the touch finger id
};

/// A finger on the screen as the frame sees it.
struct Touch {
    int fingerId = 0;
    glm::vec2 position{0.0f};
    glm::vec2 deltaPosition{0.0f};
    bool began = false;  // touched down this frame
    bool ended = false;  // lifted this frame (still listed for this frame)
};

/// Pointer and touch state of the current frame, fed by the host between frames.
/// The primary pointer is the first touch finger when one is down, else the left mouse button.
class Input : public EngineSystem {
public:
    /// The current engine's input (added on first use).
    static Input& Get();

    /// Host side: queues an event; it reaches the game at the next frame's input phase.
    void Push(const PointerInput& e) {
        if (_tap) _tap(e);
        _queue.push_back(e);
    }
    /// Sees every event pushed from now on, before it is queued (a recorder); empty to stop.
    void SetTap(std::function<void(const PointerInput&)> tap) { _tap = std::move(tap); }
    /// Host side: the drawable size in pixels.
    void SetScreenSize(int width, int height) { _screen = {width, height}; }

    /// The primary pointer went down this frame / is held / went up this frame.
    static bool PointerDown();
    static bool PointerHeld();
    static bool PointerUp();
    /// The primary pointer's position in pixels (origin bottom left) and its change this frame.
    static glm::vec2 PointerPosition();
    static glm::vec2 PointerDelta();
    /// Touch fingers down (or lifted this frame).
    static int TouchCount();
    static const Touch& GetTouch(int index);
    /// Finger id of the first touch, -1 when none.
    static int FirstFingerId();
    /// Screen size in pixels.
    static glm::ivec2 ScreenSize();
    /// Host side: a key went down, by SDL's name for it ("R", "Escape"); the next frame sees it.
    void PushKey(std::string_view name) { _keyQueue.emplace_back(name); }
    /// Whether the key of that name went down this frame.
    static bool KeyDown(std::string_view name);

    void OnFrameStart() override;

private:
    bool Apply(const PointerInput& e);

    std::deque<PointerInput> _queue;
    std::function<void(const PointerInput&)> _tap;
    glm::ivec2 _screen{750, 1334};
    bool _down = false, _held = false, _up = false;
    glm::vec2 _position{0.0f}, _delta{0.0f}, _lastPosition{0.0f};
    std::vector<Touch> _touches;
    int _primaryFinger = -2;  // finger driving the primary pointer; -1 mouse, -2 none
    std::vector<std::string> _keyQueue, _keysDown;
};

}  // namespace engine
