#pragma once
#include "engine/core/Transform.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <array>

namespace engine {

template <class T>
class TypeBuilder;

/// A rectangle in a rect transform's own plane (x right, y up), relative to its pivot.
struct UIRect {
    float x = 0, y = 0, width = 0, height = 0;
    glm::vec2 Min() const { return {x, y}; }
    glm::vec2 Max() const { return {x + width, y + height}; }
    glm::vec2 Size() const { return {width, height}; }
    glm::vec2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    /// Inclusive of the edges.
    bool Contains(const glm::vec2& p) const { return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height; }
    bool operator==(const UIRect&) const = default;
};

/// A transform that places an interface element by anchors in its parent's rectangle.
/// The anchored position is kept when the parent's rectangle changes; moving the element by its
/// local position (a tween, a re-parent) updates the anchored position instead.
class RectTransform : public Transform {
public:
    RectTransform() = default;

    /// Anchor corners as fractions of the parent's rectangle (0,0 bottom left, 1,1 top right).
    glm::vec2 AnchorMin() const { return _anchorMin; }
    void SetAnchorMin(const glm::vec2& a);
    glm::vec2 AnchorMax() const { return _anchorMax; }
    void SetAnchorMax(const glm::vec2& a);
    /// Both anchors at once.
    void SetAnchors(const glm::vec2& min, const glm::vec2& max);
    /// The point the element turns and scales about, as a fraction of its own rectangle.
    glm::vec2 Pivot() const { return _pivot; }
    void SetPivot(const glm::vec2& p);
    /// Position of the pivot relative to the anchors' reference point.
    glm::vec2 AnchoredPosition() const { return _anchoredPosition; }
    void SetAnchoredPosition(const glm::vec2& p);
    /// Size added to the distance between the anchors.
    glm::vec2 SizeDelta() const { return _sizeDelta; }
    void SetSizeDelta(const glm::vec2& s);

    /// The computed rectangle in local space.
    const UIRect& Rect() const { return _rect; }
    /// Corners in world space: bottom left, top left, top right, bottom right.
    std::array<glm::vec3, 4> WorldCorners() const;
    /// World-to-local matrix, kept until the placement changes (ray casts reuse it).
    const glm::mat4& WorldToLocalCached() const;

    /// Recomputes this element and its descendants from their parents (after the screen changed).
    void ForceLayout();
    /// For the canvas: the element is a canvas root of the given size and places itself no further.
    void SetAsCanvasRoot(const glm::vec2& size);
    bool IsCanvasRoot() const { return _canvasRoot; }

    static void Reflect(TypeBuilder<RectTransform>& b);

protected:
    void OnTransformChanged() override;
    void OnParentChanged() override;

private:
    struct ParentFrame {
        glm::vec2 min{0.0f};
        glm::vec2 size{0.0f};
    };
    ParentFrame Frame() const;
    glm::vec2 AnchorReference(const ParentFrame& f) const;
    /// Size and local position from the parent and the anchored position; children follow when
    /// the rectangle changed (or always, with force).
    void Apply(bool force);
    void DeriveAnchoredPosition();

    glm::vec2 _anchorMin{0.5f};
    glm::vec2 _anchorMax{0.5f};
    glm::vec2 _pivot{0.5f};
    glm::vec2 _anchoredPosition{0.0f};
    glm::vec2 _sizeDelta{100.0f};
    UIRect _rect{-50, -50, 100, 100};
    glm::vec2 _expectedLocal{0.0f};
    glm::vec2 _rootSize{0.0f};
    bool _canvasRoot = false;
    bool _applying = false;
    mutable glm::mat4 _worldToLocal{1.0f};
    mutable uint64_t _worldToLocalVersion = 0;
};

}  // namespace engine
