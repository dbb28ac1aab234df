/*
 * Computes an element's rectangle and local position from its anchors, pivot, offset and size
 * delta. Setters store a value and call Apply, which passes a changed rectangle down to child rect
 * transforms. In the other direction, a local position moved from outside is turned back into an
 * anchored position. _applying and _expectedLocal tell the two directions apart, so a layout write
 * is not mistaken for an outside move.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/UIStamp.h"

#include <glm/matrix.hpp>

namespace engine {

GLUESORT_REGISTER_COMPONENT(RectTransform, Transform);

void RectTransform::Reflect(TypeBuilder<RectTransform>& b) {
    b.Property("_anchorMin", &RectTransform::AnchorMin, &RectTransform::SetAnchorMin);
    b.Property("_anchorMax", &RectTransform::AnchorMax, &RectTransform::SetAnchorMax);
    b.Property("_pivot", &RectTransform::Pivot, &RectTransform::SetPivot);
    b.Property("_anchoredPosition", &RectTransform::AnchoredPosition, &RectTransform::SetAnchoredPosition);
    b.Property("_sizeDelta", &RectTransform::SizeDelta, &RectTransform::SetSizeDelta);
}

RectTransform::ParentFrame RectTransform::Frame() const {
    // Outside another rect transform the anchors collapse onto the parent's origin.
    if (auto* p = dynamic_cast<RectTransform*>(Parent())) return {p->_rect.Min(), p->_rect.Size()};
    return {};
}

// The point the anchored position is measured from. For a parent spanning -200 to 200, anchors
// 0.25 and 0.75 lie at -100 and 100, and a pivot of 0.5 picks 0.
glm::vec2 RectTransform::AnchorReference(const ParentFrame& f) const {
    glm::vec2 amin = f.min + f.size * _anchorMin;
    glm::vec2 amax = f.min + f.size * _anchorMax;
    return amin + (amax - amin) * _pivot;
}

void RectTransform::Apply(bool force) {
    UIRect old = _rect;
    if (_canvasRoot) {
        // A canvas root takes its size from the canvas; its anchors are ignored and its local
        // position is left alone.
        _rect = {-_pivot.x * _rootSize.x, -_pivot.y * _rootSize.y, _rootSize.x, _rootSize.y};
    } else {
        ParentFrame f = Frame();
        // Anchors 0 and 1 in a 400-wide parent with a size delta of -20 give 380; with a pivot of
        // 0.5 the rectangle starts at -190.
        glm::vec2 size = f.size * (_anchorMax - _anchorMin) + _sizeDelta;
        _rect = {-_pivot.x * size.x, -_pivot.y * size.y, size.x, size.y};
        glm::vec2 local = AnchorReference(f) + _anchoredPosition;
        // Recorded even when the position already matches, so later change notices compare against
        // the current layout.
        _expectedLocal = local;
        glm::vec3 lp = LocalPosition();
        if (lp.x != local.x || lp.y != local.y) {
            _applying = true;
            // Layout owns x and y only; z keeps its value.
            SetLocalPosition({local.x, local.y, lp.z});
            _applying = false;
        }
    }
    // Children depend only on this rectangle, so an unchanged one ends the walk unless it is
    // forced.
    if (!force && old == _rect) return;
    GameObject* go = GetGameObject();
    if (!go) return;
    for (auto& child : go->Children())
        if (auto* rt = dynamic_cast<RectTransform*>(child->GetTransform())) rt->Apply(force);
}

void RectTransform::DeriveAnchoredPosition() {
    if (_canvasRoot) return;
    glm::vec3 lp = LocalPosition();
    // The inverse of the sum in Apply, so applying the layout again leaves the element where it
    // was moved, up to rounding.
    _anchoredPosition = glm::vec2(lp) - AnchorReference(Frame());
    _expectedLocal = glm::vec2(lp);
}

void RectTransform::OnTransformChanged() {
    if (_applying || _canvasRoot) return;
    glm::vec3 lp = LocalPosition();
    // Rotation or scale changes leave x and y as expected and so do not touch the anchored
    // position.
    if (lp.x != _expectedLocal.x || lp.y != _expectedLocal.y) DeriveAnchoredPosition();
}

void RectTransform::OnParentChanged() {
    detail::TouchUIStructure();
    // A re-parent that kept the world placement has already moved the local position, and
    // OnTransformChanged took the anchored position from it; otherwise the anchored position holds.
    Apply(true);
}

void RectTransform::SetAnchorMin(const glm::vec2& a) {
    _anchorMin = a;
    Apply(false);
}

void RectTransform::SetAnchorMax(const glm::vec2& a) {
    _anchorMax = a;
    Apply(false);
}

// Stores both anchors before one layout pass, so children never see a half-changed pair.
void RectTransform::SetAnchors(const glm::vec2& min, const glm::vec2& max) {
    _anchorMin = min;
    _anchorMax = max;
    Apply(false);
}

void RectTransform::SetPivot(const glm::vec2& p) {
    _pivot = p;
    Apply(false);
}

void RectTransform::SetAnchoredPosition(const glm::vec2& p) {
    _anchoredPosition = p;
    Apply(false);
}

void RectTransform::SetSizeDelta(const glm::vec2& s) {
    _sizeDelta = s;
    Apply(false);
}

void RectTransform::ForceLayout() { Apply(true); }

void RectTransform::SetAsCanvasRoot(const glm::vec2& size) {
    // Repeated calls with the same size cost no layout pass.
    bool changed = !_canvasRoot || size != _rootSize;
    _canvasRoot = true;
    _rootSize = size;
    if (changed) Apply(true);
}

std::array<glm::vec3, 4> RectTransform::WorldCorners() const {
    const glm::mat4& m = LocalToWorldMatrix();
    glm::vec2 a = _rect.Min(), b = _rect.Max();
    // Order is bottom left, top left, top right, bottom right in the element's own space.
    return {glm::vec3(m * glm::vec4(a.x, a.y, 0, 1)), glm::vec3(m * glm::vec4(a.x, b.y, 0, 1)),
            glm::vec3(m * glm::vec4(b.x, b.y, 0, 1)), glm::vec3(m * glm::vec4(b.x, a.y, 0, 1))};
}

const glm::mat4& RectTransform::WorldToLocalCached() const {
    // The inverse is recomputed only when the transform's version has moved on. The returned
    // reference is to the cache, so a later call can change its contents.
    if (_worldToLocalVersion != Version()) {
        _worldToLocal = glm::inverse(LocalToWorldMatrix());
        _worldToLocalVersion = Version();
    }
    return _worldToLocal;
}

}  // namespace engine
