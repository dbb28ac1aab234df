#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ray.h"

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>

#include <cstdint>
#include <vector>

namespace engine {

template <class T>
class TypeBuilder;
class Camera;
class CanvasGroup;
class Graphic;
class RectTransform;

/// Where a canvas lies: straight on the screen in pixels, or on a plane in front of a camera.
enum class CanvasRenderMode { ScreenSpaceOverlay, ScreenSpaceCamera };
/// How canvas units relate to pixels.
enum class CanvasScaleMode {
    ConstantPixelSize,  ///< one unit is ScaleFactor pixels
    FitDesignSize,      ///< the design size fits the screen: width matched on narrow screens, height on wide ones
};

/// The root of an interface tree. It sizes its rect transform to the screen in canvas units and
/// places it (in pixels, or before its camera), and keeps the list of its graphics in draw order:
/// depth first, parents before children, siblings in order. Canvases draw by sorting order, then
/// in scene and tree order (a later sibling on top).
class Canvas : public Behaviour {
public:
    /// Root canvases (not inside another canvas) enabled on active objects, in draw order,
    /// written into a caller's list so that a frame's passes reuse their storage.
    static void RootCanvases(std::vector<Canvas*>& out);

    CanvasRenderMode RenderMode() const { return _renderMode; }
    void SetRenderMode(CanvasRenderMode m);
    /// The camera of a camera-space canvas; without one the canvas falls back to overlay.
    Camera* WorldCamera() const;
    void SetWorldCamera(Camera* camera);
    /// Distance of the canvas plane in front of its camera.
    float PlaneDistance() const { return _planeDistance; }
    void SetPlaneDistance(float d) { _planeDistance = d; }
    /// Canvases with higher orders draw later (on top) and are cast against first.
    int SortingOrder() const { return _sortingOrder; }
    void SetSortingOrder(int order) { _sortingOrder = order; }

    CanvasScaleMode ScaleMode() const { return _scaleMode; }
    void SetScaleMode(CanvasScaleMode m) { _scaleMode = m; }
    /// The layout the interface is designed for (750 x 1334 by default).
    glm::vec2 DesignSize() const { return _designSize; }
    void SetDesignSize(const glm::vec2& s) { _designSize = s; }
    /// The factor for ConstantPixelSize (1 by default).
    void SetConstantScale(float s) { _constantScale = s; }
    /// Pixels per canvas unit as of the last layout.
    float ScaleFactor() const { return _scaleFactor; }
    /// The screen (or camera target) size in pixels the layout was made for.
    glm::ivec2 PixelSize() const { return _pixelSize; }
    /// The canvas's size in canvas units.
    glm::vec2 Size() const;

    /// Brings the canvas up to the screen: scale, size and placement. Cheap when nothing changed.
    void UpdateLayout();
    /// Redoes the layout of every element even if nothing seems to have changed.
    void ForceLayout();
    /// The canvas's rect transform.
    RectTransform* GetRectTransform() const;

    /// A graphic to draw or cast against, with the canvas group it lies in (-1: none).
    struct Element {
        Graphic* graphic;
        int group;
    };
    /// A canvas group of the tree and the group above it (-1: none).
    struct GroupEntry {
        CanvasGroup* group;
        int parent;
    };
    /// The graphics in draw order, rebuilt when the interface's structure changed.
    const std::vector<Element>& Elements();
    /// Product of the alphas of a group and the groups above it (1 for -1).
    float GroupAlpha(int group) const;
    /// False when the group or one above it lets ray casts through.
    bool GroupBlocksRaycasts(int group) const;

    /// World to clip space for drawing this canvas.
    glm::mat4 ViewProjection() const;
    /// The ray through a screen point (pixels, origin bottom left) into the canvas.
    Ray ScreenRay(const glm::vec2& screen) const;
    /// The camera that sees the canvas (null for overlay).
    Camera* EffectiveCamera() const;

    static void Reflect(TypeBuilder<Canvas>& b);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void Rebuild();
    void Collect(GameObject& go, int group);

    CanvasRenderMode _renderMode = CanvasRenderMode::ScreenSpaceOverlay;
    Ref<Camera> _camera;
    float _planeDistance = 100.0f;
    int _sortingOrder = 0;
    CanvasScaleMode _scaleMode = CanvasScaleMode::FitDesignSize;
    glm::vec2 _designSize{750.0f, 1334.0f};
    float _constantScale = 1.0f;
    float _scaleFactor = 1.0f;
    glm::ivec2 _pixelSize{0};
    uint64_t _enableOrder = 0;
    uint64_t _builtStamp = 0;
    std::vector<Element> _elements;
    std::vector<GroupEntry> _groups;
};

}  // namespace engine
