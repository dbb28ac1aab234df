/*
 * Gives UI tests a running engine with one canvas, helpers that place elements on it, and a
 * journal of the pointer events those elements receive. A test builds elements, attaches
 * recorders, then pushes pointer input and runs a frame so that the engine can act on it.
 * Recorders made by the fixture share its journal, so the journal's order shows how events of
 * different objects interleave.
 */
#pragma once
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerTrigger.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIEventSystem.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine::test {

/// Writes "name:kind" for every event its object receives, into a shared journal.
class Recorder : public PointerTrigger {
public:
    // Borrowed, not owned. A recorder added without Record() keeps null here and notes nothing.
    std::vector<std::string>* journal = nullptr;
    void OnPointerEnter(const PointerEvent&) override { Note("enter"); }
    void OnPointerExit(const PointerEvent&) override { Note("exit"); }
    void OnPointerDown(const PointerEvent&) override { Note("down"); }
    void OnPointerUp(const PointerEvent&) override { Note("up"); }
    void OnPointerClick(const PointerEvent&) override { Note("click"); }
    void OnBeginDrag(const PointerEvent&) override { Note("begindrag"); }
    // Only the latest delta is kept; each drag event overwrites the one before.
    void OnDrag(const PointerEvent& e) override { Note("drag"), lastDelta = e.Delta; }
    void OnEndDrag(const PointerEvent&) override { Note("enddrag"); }
    void OnSelect(const PointerEvent&) override { Note("select"); }
    void OnUpdateSelected(const PointerEvent&) override { Note("updateselected"); }
    glm::vec2 lastDelta{0.0f};

private:
    void Note(const char* kind) {
        if (journal) journal->push_back(Name() + ":" + kind);
    }
};

/// An engine with an overlay canvas on a 750 x 1334 screen, its ray caster and the event system.
class UIFixture : public ::testing::Test {
protected:
    Engine engine;
    Canvas* canvas = nullptr;
    std::vector<std::string> journal;

    UIFixture() {
        // Screen and Input get the same size, and At() relies on it too: its offset is half of 750
        // by 1334.
        Screen::SetSize(750, 1334);
        Input::Get().SetScreenSize(750, 1334);
        UIEventSystem::Get();
        GameObject* root = GameObject::Create("Canvas");
        canvas = root->AddComponent<Canvas>();
        root->AddComponent<GraphicRaycaster>();
    }

    /// An element centred at an anchored position of its parent's centre, with a size.
    RectTransform* Element(const std::string& name, Transform* parent, glm::vec2 pos, glm::vec2 size, bool image = true) {
        GameObject* go = GameObject::Create(name, parent ? parent : canvas->GetTransform());
        auto* rt = go->AddComponent<RectTransform>();
        // With both anchors on one point, the size delta is the element's whole size, whatever the
        // parent's size is.
        rt->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
        rt->SetAnchoredPosition(pos);
        rt->SetSizeDelta(size);
        if (image) go->AddComponent<Image>();
        return rt;
    }
    Recorder* Record(Transform* t) {
        auto* r = t->GetGameObject()->AddComponent<Recorder>();
        r->journal = &journal;
        return r;
    }
    /// Screen position of an anchored position on the 750 x 1334 canvas (its centre is 375, 667).
    static glm::vec2 At(glm::vec2 p) { return p + glm::vec2(375.0f, 667.0f); }
    // Runs no frame, so several events can be pushed ahead of the same one; Press, Move and
    // Release each run a frame of their own.
    void Push(PointerAction a, glm::vec2 p, int finger = -1) { Input::Get().Push({a, p, finger}); }
    void Frame() { engine.Frame(1.0 / 60.0); }
    void Press(glm::vec2 p) { Push(PointerAction::Down, p), Frame(); }
    void Move(glm::vec2 p) { Push(PointerAction::Move, p), Frame(); }
    void Release(glm::vec2 p) { Push(PointerAction::Up, p), Frame(); }
};

}  // namespace engine::test
