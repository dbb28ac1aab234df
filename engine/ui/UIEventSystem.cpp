#include "engine/ui/UIEventSystem.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/PointerTrigger.h"

#include <algorithm>
#include <exception>

namespace engine {

UIEventSystem& UIEventSystem::Get() { return Engine::Current().GetOrAddSystem<UIEventSystem>(); }

GameObject* UIEventSystem::ElementUnder(const glm::vec2& screen) {
    std::vector<UIRaycastHit> hits;
    GraphicRaycaster::RaycastAll(screen, hits);
    return hits.empty() ? nullptr : hits.front().gameObject;
}

bool UIEventSystem::IsPointerOverUI(int pointerId) const {
    glm::vec2 pos = Input::PointerPosition();
    if (pointerId >= 0) {
        bool found = false;
        for (int i = 0; i < Input::TouchCount(); ++i)
            if (Input::GetTouch(i).fingerId == pointerId) {
                pos = Input::GetTouch(i).position;
                found = true;
            }
        // An unknown finger counts as off the interface; it does not fall back to the primary
        // position.
        if (!found) return false;
    }
    return ElementUnder(pos) != nullptr;
}

// The search starts at the object itself and climbs. Inactive or disabled triggers are passed
// over, so a parent can still take the event.
GameObject* UIEventSystem::FindHandler(GameObject* from, PointerEventKind kind) {
    for (GameObject* g = from; g; g = g->ParentObject())
        for (auto& c : g->Components())
            if (auto* t = dynamic_cast<PointerTrigger*>(c.get()))
                if (t->IsActiveAndEnabled() && t->Handles(kind)) return g;
    return nullptr;
}

void UIEventSystem::Send(GameObject* go, PointerEventKind kind, const PointerEvent& e) {
    if (!go) return;
    // Handlers may destroy objects or add triggers: collect first, then call through handles.
    std::vector<Ref<PointerTrigger>> targets;
    for (auto& c : go->Components())
        if (auto* t = dynamic_cast<PointerTrigger*>(c.get()))
            if (t->IsActiveAndEnabled() && t->Handles(kind)) targets.emplace_back(t);
    for (auto& ref : targets) {
        PointerTrigger* t = ref.Get();
        if (!t) continue;
        // A standard exception is logged here, so the remaining triggers still get the event.
        try {
            t->Dispatch(kind, e);
        } catch (const std::exception& ex) {
            Log::Exception("{} in an interface event handler of '{}'", ex.what(), t->Name());
        }
    }
}

void UIEventSystem::SetSelected(GameObject* go) {
    if (_selected.Get() == go) return;
    // Stored before sending, so a Select handler that reads Selected() sees the new object.
    // Passing null clears the selection without an event.
    _selected = go;
    if (go) Send(go, PointerEventKind::Select, PointerEvent{});
}

// Compares the old and new parent chains and notifies only the difference. Moving from one button
// to its sibling in a panel sends Exit to the first and Enter to the second, while the panel hears
// nothing. A null hit makes the whole old chain exit.
void UIEventSystem::UpdateHover(PointerState& s, GameObject* hit) {
    std::vector<Ref<GameObject>> now;
    for (GameObject* g = hit; g; g = g->ParentObject()) now.emplace_back(g);
    auto contains = [](const std::vector<Ref<GameObject>>& list, GameObject* g) {
        return std::any_of(list.begin(), list.end(), [g](const Ref<GameObject>& r) { return r.Get() == g; });
    };
    s.event.PointerEnter = hit;
    // Both chains are local lists and the state is updated before any handler runs.
    auto before = std::move(s.hovered);
    s.hovered = now;
    for (auto& r : before)
        if (GameObject* g = r.Get(); g && !contains(now, g)) Send(g, PointerEventKind::Exit, s.event);
    for (auto& r : now)
        if (GameObject* g = r.Get(); g && !contains(before, g)) Send(g, PointerEventKind::Enter, s.event);
}

void UIEventSystem::Process(PointerState& s, const glm::vec2& pos, const glm::vec2& delta, bool down, bool held, bool up,
                            bool hovers) {
    PointerEvent& e = s.event;
    e.Position = pos;
    e.Delta = delta;
    _hits.clear();
    GraphicRaycaster::RaycastAll(pos, _hits);
    Ref<GameObject> hit = _hits.empty() ? nullptr : _hits.front().gameObject;

    if (hovers || down || held) UpdateHover(s, hit.Get());

    if (down) {
        e.PressPosition = pos;
        e.EligibleForClick = true;
        e.Dragging = false;
        if (GameObject* sel = _selected.Get(); sel && !(hit && hit->GetTransform()->IsChildOf(sel->GetTransform())))
            _selected.Reset();
        GameObject* press = FindHandler(hit.Get(), PointerEventKind::Down);
        s.clickHandler = FindHandler(hit.Get(), PointerEventKind::Click);
        e.PointerPress = press ? press : s.clickHandler.Get();
        e.PointerDrag = FindHandler(hit.Get(), PointerEventKind::BeginDrag);
        if (press) Send(press, PointerEventKind::Down, e);
        s.held = true;
    }

    if (s.held && held && !down) {
        GameObject* drag = e.PointerDrag.Get();
        if (drag && !e.Dragging && glm::length(pos - e.PressPosition) >= _dragThreshold) {
            Send(drag, PointerEventKind::BeginDrag, e);
            e.Dragging = true;
        }
        if (drag && e.Dragging && delta != glm::vec2(0.0f)) {
            // A drag taken by another handler ends the press: no click will follow.
            if (GameObject* press = e.PointerPress.Get(); press && press != drag) {
                Send(press, PointerEventKind::Up, e);
                e.EligibleForClick = false;
                e.PointerPress.Reset();
            }
            Send(drag, PointerEventKind::Drag, e);
        }
    }

    if (up && s.held) {
        GameObject* press = e.PointerPress.Get();
        if (press) Send(press, PointerEventKind::Up, e);
        GameObject* clickNow = FindHandler(hit.Get(), PointerEventKind::Click);
        if (e.EligibleForClick && clickNow && clickNow == s.clickHandler.Get()) Send(clickNow, PointerEventKind::Click, e);
        if (e.Dragging)
            if (GameObject* drag = e.PointerDrag.Get()) Send(drag, PointerEventKind::EndDrag, e);
        e.Dragging = false;
        e.EligibleForClick = false;
        e.PointerPress.Reset();
        e.PointerDrag.Reset();
        s.clickHandler.Reset();
        s.held = false;
        // A finger that lifts leaves the interface; the mouse keeps hovering.
        if (!hovers) UpdateHover(s, nullptr);
    }
}

void UIEventSystem::OnEventSystem() {
    Canvas::RootCanvases(_canvases);
    for (Canvas* c : _canvases) c->UpdateLayout();
    for (auto& [id, s] : _pointers) s.seen = false;
    if (Input::TouchCount() > 0) {
        for (int i = 0; i < Input::TouchCount(); ++i) {
            const Touch& t = Input::GetTouch(i);
            PointerState& s = _pointers[t.fingerId];
            s.seen = true;
            s.event.PointerId = t.fingerId;
            Process(s, t.position, t.deltaPosition, t.began, !t.ended, t.ended, false);
        }
    } else {
        PointerState& s = _pointers[-1];
        s.seen = true;
        s.event.PointerId = -1;
        Process(s, Input::PointerPosition(), Input::PointerDelta(), Input::PointerDown(), Input::PointerHeld(),
                Input::PointerUp(), true);
    }
    // Pointers that vanished without a release (a touch cancelled) leave what they hovered.
    for (auto it = _pointers.begin(); it != _pointers.end();) {
        if (!it->second.seen) {
            UpdateHover(it->second, nullptr);
            it = _pointers.erase(it);
        } else {
            ++it;
        }
    }
    if (GameObject* sel = _selected.Get()) Send(sel, PointerEventKind::UpdateSelected, PointerEvent{});
}

void UIEventSystem::OnShutdown() {
    _pointers.clear();
    _selected.Reset();
}

}  // namespace engine
