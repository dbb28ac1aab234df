#pragma once
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/PointerEvent.h"

#include <map>
#include <vector>

namespace engine {

class Canvas;
class GameObject;

/// Delivers pointer events to interface triggers in the frame's event phase (after LateUpdate).
/// Each pointer (the mouse, or each touch finger) is cast against the canvases; press, release,
/// click and drag go to the nearest handler above the element hit, enter and exit to every handler
/// on the way up. A click needs the release over the handler that took the press; a drag begins
/// once the pointer has moved DragThreshold pixels from where it went down.
class UIEventSystem : public EngineSystem {
public:
    /// The current engine's event system (added on first use).
    static UIEventSystem& Get();

    /// Pixels a pressed pointer must travel before a drag begins (10 by default).
    float DragThreshold() const { return _dragThreshold; }
    void SetDragThreshold(float px) { _dragThreshold = px; }

    /// True when the pointer (-1: the mouse or primary pointer, else a finger id) is over an
    /// element that takes ray casts.
    bool IsPointerOverUI(int pointerId = -1) const;
    /// The topmost element under a screen point, or null.
    static GameObject* ElementUnder(const glm::vec2& screen);

    /// The selected object: it gets select when chosen and update-selected every frame.
    GameObject* Selected() const { return _selected.Get(); }
    void SetSelected(GameObject* go);

    void OnEventSystem() override;
    void OnShutdown() override;

private:
    struct PointerState {
        PointerEvent event;
        std::vector<Ref<GameObject>> hovered;  // the element under the pointer and its parents
        Ref<GameObject> clickHandler;
        bool held = false;
        bool seen = false;
    };
    void Process(PointerState& s, const glm::vec2& pos, const glm::vec2& delta, bool down, bool held, bool up, bool hovers);
    void UpdateHover(PointerState& s, GameObject* hit);
    static GameObject* FindHandler(GameObject* from, PointerEventKind kind);
    static void Send(GameObject* go, PointerEventKind kind, const PointerEvent& e);

    std::map<int, PointerState> _pointers;
    std::vector<UIRaycastHit> _hits;
    std::vector<Canvas*> _canvases;
    Ref<GameObject> _selected;
    float _dragThreshold = 10.0f;
};

}  // namespace engine
