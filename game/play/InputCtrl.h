#pragma once
#include "engine/core/Object.h"

#include <glm/vec3.hpp>

#include <functional>

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

/// Turns the primary pointer into press, drag and release callbacks for its owner, ticked from the
/// owner's frame. A press that lands on the level panel's layer is not taken, nor is the rest of that touch.
class InputCtrl {
public:
    using TouchDownAction = std::function<void(const glm::vec3& screenPosition)>;
    using TouchAction = std::function<void(const glm::vec3& screenOffset)>;
    using TouchUpAction = std::function<void()>;

    /// Index of the interface layer whose elements swallow a press (the level panel's).
    static constexpr int BlockingLayer = 2;
    /// The interface layer of an index, or null; the panel manager, which stands above the play,
    /// installs it. Without one no press is swallowed.
    using LayerLookup = engine::GameObject* (*)(int index);
    static bool SetLayerLookup(LayerLookup lookup) {
        _layerLookup = lookup;
        return true;
    }

    InputCtrl(TouchDownAction touchDownAction, TouchAction touchAction, TouchUpAction touchUpAction, engine::Transform* target);

    /// One frame: press, then drag (also in the press frame, with a zero offset), then release.
    /// With hold-free collecting on, a tap presses and a later tap releases; drags in between
    /// move the target, and while no finger is down the target acts as if one rested on it.
    void OnUpdate();
    /// Hold-free: whether a tap may start collecting now (the owner says when its play is on).
    void SetLatchAllowed(std::function<bool()> allowed) { _latchAllowed = std::move(allowed); }
    /// Pixels a hold-free press may travel and still count as the tap that releases.
    static constexpr float TapSlop = 24.0f;
    /// A press has been taken and not yet released.
    bool IsCheckOn() const { return _isCheckOn; }
    /// The last movement handed to the drag callback, in pixels.
    const glm::vec3& Offset() const { return _offset; }

private:
    inline static LayerLookup _layerLookup = nullptr;

    /// True when the pointer is over an element of the blocking interface layer.
    static bool PointerOverBlockingLayer();
    void OnUpdateHoldFree();

    TouchDownAction _touchDownAction;
    TouchAction _touchAction;
    TouchUpAction _touchUpAction;
    std::function<bool()> _latchAllowed;
    glm::vec3 _offset{0.0f};
    glm::vec3 _touchDownVector3{0.0f};
    engine::Ref<engine::Transform> _target;
    bool _isCheckOn = false;
    // Hold-free: a finger is down on the board, it came down while collecting, how far it went.
    bool _isDragging = false;
    bool _releaseOnLift = false;
    float _dragTravel = 0.0f;
};
