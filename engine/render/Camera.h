#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Color.h"
#include "engine/core/Ray.h"
#include "engine/core/TypeBuilderFwd.h"

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <memory>
#include <vector>

namespace engine {

class RenderTarget;

/// What a camera clears before it draws.
enum class CameraClearFlags { SolidColor, DepthOnly, Nothing };

/// A view into the scene. It looks along its transform's +z; screen positions are pixels from the
/// bottom left of its target, viewport positions run 0 to 1, and the z of a point is its distance
/// in front of the camera along the view direction.
class Camera : public Behaviour {
public:
    Camera();
    ~Camera() override;

    /// The first enabled camera whose object is tagged "MainCamera", or null.
    static Camera* Main();
    /// Every enabled camera on an active object, in the order they were enabled.
    static const std::vector<Camera*>& AllCameras();

    /// Vertical field of view in degrees (perspective), clamped to (0, 179].
    float FieldOfView() const { return _fieldOfView; }
    void SetFieldOfView(float degrees);
    /// Near and far clip distances, each above zero; a far plane not beyond near draws just beyond it.
    float NearClipPlane() const { return _near; }
    void SetNearClipPlane(float d);
    float FarClipPlane() const { return _far; }
    void SetFarClipPlane(float d);
    /// Orthographic projection and its half height in world units.
    bool Orthographic() const { return _orthographic; }
    void SetOrthographic(bool on) { _orthographic = on; }
    float OrthographicSize() const { return _orthographicSize; }
    void SetOrthographicSize(float halfHeight);
    /// Colour the camera clears to (RGBA 0..1) and what it clears.
    const Color& BackgroundColor() const { return _background; }
    void SetBackgroundColor(const Color& c) { _background = c; }
    CameraClearFlags ClearFlags() const { return _clearFlags; }
    void SetClearFlags(CameraClearFlags f) { _clearFlags = f; }
    /// Cameras draw in increasing depth; a later one draws over an earlier one.
    float Depth() const { return _depth; }
    void SetDepth(float d) { _depth = d; }
    /// Layers (bit per layer) whose renderers this camera draws; all by default.
    uint32_t CullingMask() const { return _cullingMask; }
    void SetCullingMask(uint32_t mask) { _cullingMask = mask; }

    /// An offscreen target to draw into instead of the screen (null: the screen).
    const std::shared_ptr<RenderTarget>& TargetTexture() const { return _target; }
    void SetTargetTexture(std::shared_ptr<RenderTarget> target) { _target = std::move(target); }
    /// Size in pixels of what the camera draws on: its target, else the screen.
    int PixelWidth() const;
    int PixelHeight() const;
    /// Width over height of that size.
    float Aspect() const;

    /// World to camera space (camera space keeps our left-handed, +z forward frame).
    glm::mat4 WorldToCameraMatrix() const;
    /// Camera space to OpenGL clip space; the one the renderer draws with.
    glm::mat4 ProjectionMatrix() const;

    /// World point to viewport (x, y in 0..1, z distance in front of the camera).
    glm::vec3 WorldToViewportPoint(const glm::vec3& world) const;
    /// World point to screen pixels (z distance in front of the camera).
    glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
    /// Viewport point (z distance in front) to world.
    glm::vec3 ViewportToWorldPoint(const glm::vec3& viewport) const;
    /// Screen point in pixels (z distance in front) to world.
    glm::vec3 ScreenToWorldPoint(const glm::vec3& screen) const;
    /// Screen pixels to viewport and back (z unchanged).
    glm::vec3 ScreenToViewportPoint(const glm::vec3& screen) const;
    glm::vec3 ViewportToScreenPoint(const glm::vec3& viewport) const;
    /// Ray from the near plane through a screen point (pixels; z ignored).
    Ray ScreenPointToRay(const glm::vec3& screen) const;
    /// Ray from the near plane through a viewport point (z ignored).
    Ray ViewportPointToRay(const glm::vec3& viewport) const;

    /// The fields scene and template files set.
    static void Reflect(TypeBuilder<Camera>& b);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    glm::vec3 CameraPoint(float ndcX, float ndcY, float distance) const;

    float _fieldOfView = 60.0f;
    float _near = 0.3f;
    float _far = 1000.0f;
    bool _orthographic = false;
    float _orthographicSize = 5.0f;
    Color _background{0.19f, 0.30f, 0.47f, 1.0f};
    CameraClearFlags _clearFlags = CameraClearFlags::SolidColor;
    float _depth = 0.0f;
    uint32_t _cullingMask = 0xffffffffu;
    std::shared_ptr<RenderTarget> _target;
    bool _listed = false;
};

}  // namespace engine
