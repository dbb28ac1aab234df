#include "game/play/InputCtrl.h"

#include "game/data/ComfortSettings.h"
#include "game/helpers/HostHelper.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"

InputCtrl::InputCtrl(TouchDownAction touchDownAction, TouchAction touchAction, TouchUpAction touchUpAction,
                     engine::Transform* target)
    : _touchDownAction(std::move(touchDownAction)),
      _touchAction(std::move(touchAction)),
      _touchUpAction(std::move(touchUpAction)),
      _target(target) {}

bool InputCtrl::PointerOverBlockingLayer() {
    engine::GameObject* layer = _layerLookup ? _layerLookup(BlockingLayer) : nullptr;
    if (!layer) return false;
    // The layer may be a canvas of its own or a part of the interface canvas; only its own elements block.
    const engine::Canvas* canvas = layer->GetComponent<engine::Canvas>();
    if (!canvas) canvas = layer->GetComponentInParent<engine::Canvas>();
    engine::GameObject* hit = HostHelper::GetOverUI(canvas);
    return hit && (hit == layer || hit->GetTransform()->IsChildOf(layer->GetTransform()));
}

void InputCtrl::OnUpdate() {
    if (ComfortSettings::HoldFree()) {
        OnUpdateHoldFree();
        return;
    }
    auto pointer = [] {
        glm::vec2 p = engine::Input::PointerPosition();
        return glm::vec3(p.x, p.y, 0.0f);
    };
    if (engine::Input::PointerDown()) {
        if (PointerOverBlockingLayer()) return;
        _isCheckOn = true;
        _touchDownVector3 = pointer();
        if (_touchDownAction) _touchDownAction(_touchDownVector3);
    }
    if (engine::Input::PointerHeld() && _isCheckOn) {
        glm::vec3 now = pointer();
        _offset = now - _touchDownVector3;
        _touchDownVector3 = now;
        if (_touchAction) _touchAction(_offset);
    }
    if (engine::Input::PointerUp() && _isCheckOn) {
        if (_touchUpAction) _touchUpAction();
        _isCheckOn = false;
    }
}

void InputCtrl::OnUpdateHoldFree() {
    auto pointer = [] {
        glm::vec2 p = engine::Input::PointerPosition();
        return glm::vec3(p.x, p.y, 0.0f);
    };
    if (engine::Input::PointerDown()) {
        if (PointerOverBlockingLayer()) return;
        _isDragging = true;
        _dragTravel = 0.0f;
        _touchDownVector3 = pointer();
        _releaseOnLift = _isCheckOn;
        // A tap that starts the level (or lands before it starts) only moves the target: it
        // would otherwise stay collecting after the finger had gone.
        if (!_isCheckOn && (!_latchAllowed || _latchAllowed())) {
            _isCheckOn = true;
            if (_touchDownAction) _touchDownAction(_touchDownVector3);
        }
    }
    // The tap that releases ends the press where a lifted finger would: no drag in that frame.
    if (engine::Input::PointerUp() && _isDragging) {
        _isDragging = false;
        if (_releaseOnLift && _dragTravel <= TapSlop) {
            if (_touchUpAction) _touchUpAction();
            _isCheckOn = false;
            return;
        }
    }
    if (!_isCheckOn) {
        if (engine::Input::PointerUp()) _isDragging = false;
        if (!_isDragging || !engine::Input::PointerHeld()) return;
        // Not collecting: a drag still moves the target, as a held finger would.
        glm::vec3 at = pointer();
        _offset = at - _touchDownVector3;
        _touchDownVector3 = at;
        if (_touchAction) _touchAction(_offset);
        return;
    }
    glm::vec3 now = _isDragging && engine::Input::PointerHeld() ? pointer() : _touchDownVector3;
    _offset = now - _touchDownVector3;
    _touchDownVector3 = now;
    _dragTravel += glm::length(_offset);
    if (_touchAction) _touchAction(_offset);
}
