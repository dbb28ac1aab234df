#include "game/ui/UIWideLayout.h"

#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/Screen.h"
#include "engine/ui/RectTransform.h"

#include "game/world/CameraAdaptation.h"

GLUESORT_REGISTER_COMPONENT(UIWideLayout, engine::Behaviour);

void UIWideLayout::Reflect(engine::TypeBuilder<UIWideLayout>& b) {
    b.Field("_anchor", &UIWideLayout::_anchor);
    b.Field("_position", &UIWideLayout::_position);
    b.Field("_size", &UIWideLayout::_size);
}

void UIWideLayout::Awake() {
    if (auto* rect = dynamic_cast<engine::RectTransform*>(GetTransform())) {
        _portraitAnchorMin = rect->AnchorMin();
        _portraitAnchorMax = rect->AnchorMax();
        _portraitPosition = rect->AnchoredPosition();
        _portraitSize = rect->SizeDelta();
    }
    Apply(CameraAdaptation::IsWideScreen(engine::Screen::Width(), engine::Screen::Height()));
}

// Late, so that a size change in this frame's input is laid out before the frame is drawn.
void UIWideLayout::LateUpdate() {
    const bool wide = CameraAdaptation::IsWideScreen(engine::Screen::Width(), engine::Screen::Height());
    if (static_cast<int>(wide) != _wide) Apply(wide);
    // A panel may size its element again after it was made (a picture at its native size).
    auto* rect = dynamic_cast<engine::RectTransform*>(GetTransform());
    if (wide && Sized() && rect && rect->SizeDelta() != _size) rect->SetSizeDelta(_size);
}

void UIWideLayout::Apply(bool wide) {
    _wide = wide ? 1 : 0;
    auto* rect = dynamic_cast<engine::RectTransform*>(GetTransform());
    if (!rect) return;
    if (wide) {
        rect->SetAnchors(_anchor, _anchor);
        rect->SetAnchoredPosition(_position);
        if (Sized()) rect->SetSizeDelta(_size);
    } else {
        rect->SetAnchors(_portraitAnchorMin, _portraitAnchorMax);
        rect->SetAnchoredPosition(_portraitPosition);
        if (Sized()) rect->SetSizeDelta(_portraitSize);
    }
}
