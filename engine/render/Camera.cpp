/*
 * Converts points between world, camera, viewport and screen space for perspective and
 * orthographic views, and keeps the list of enabled cameras. Points go to the screen through the
 * view and projection matrices; the way back inverts no matrix but scales by the view's half
 * extents at the given distance, so both paths must agree on field of view, aspect and
 * orthographic size. Matrices and pixel sizes are worked out on each call, so a moved camera or
 * resized target takes effect at once. OnEnable and OnDisable maintain the list that Main and
 * AllCameras read.
 */
#include "engine/render/Camera.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Screen.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

namespace engine {

GLUESORT_REGISTER_ENUM(CameraClearFlags, {{"SolidColor", CameraClearFlags::SolidColor},
                                          {"DepthOnly", CameraClearFlags::DepthOnly},
                                          {"Nothing", CameraClearFlags::Nothing}});
GLUESORT_REGISTER_COMPONENT(::engine::Camera, Behaviour);

// Binds the setters rather than the fields, so values applied through a property get the same
// clamps as values set in code.
void Camera::Reflect(TypeBuilder<Camera>& b) {
    b.Property("_fieldOfView", &Camera::FieldOfView, &Camera::SetFieldOfView);
    b.Property("_nearClipPlane", &Camera::NearClipPlane, &Camera::SetNearClipPlane);
    b.Property("_farClipPlane", &Camera::FarClipPlane, &Camera::SetFarClipPlane);
    b.Property("_orthographic", &Camera::Orthographic, &Camera::SetOrthographic);
    b.Property("_orthographicSize", &Camera::OrthographicSize, &Camera::SetOrthographicSize);
    b.Property("_backgroundColor", &Camera::BackgroundColor, &Camera::SetBackgroundColor);
    b.Property("_clearFlags", &Camera::ClearFlags, &Camera::SetClearFlags);
    b.Property("_depth", &Camera::Depth, &Camera::SetDepth);
    b.Property("_cullingMask", &Camera::CullingMask, &Camera::SetCullingMask);
}

namespace {
std::vector<Camera*>& Registry() {
    // Never destroyed, so components torn down during exit still find it.
    static auto* cameras = new std::vector<Camera*>();
    return *cameras;
}
}  // namespace

Camera::Camera() = default;

// The list holds raw pointers, so a camera still listed when it is destroyed must take itself out.
Camera::~Camera() {
    if (_listed) std::erase(Registry(), this);
}

// With several tagged cameras the one enabled earliest wins; disabling and enabling a camera moves
// it to the end of the list.
Camera* Camera::Main() {
    for (Camera* c : Registry())
        if (c->CompareTag("MainCamera")) return c;
    return nullptr;
}

// This is the live list, not a copy: enabling or disabling a camera while iterating over it
// invalidates the iterators.
const std::vector<Camera*>& Camera::AllCameras() { return Registry(); }

void Camera::OnEnable() {
    if (!_listed) Registry().push_back(this);
    _listed = true;
}

void Camera::OnDisable() {
    if (_listed) std::erase(Registry(), this);
    _listed = false;
}

// At 180 degrees the tangent of the half angle has no finite value, and at 0 the projection would
// divide by zero.
void Camera::SetFieldOfView(float degrees) { _fieldOfView = std::clamp(degrees, 1e-4f, 179.0f); }

// Each plane is kept positive on its own, so files and clones may set them in either order; the
// projection keeps the far plane beyond the near one.
void Camera::SetNearClipPlane(float d) { _near = std::max(d, 1e-4f); }

void Camera::SetFarClipPlane(float d) { _far = std::max(d, 1e-4f); }

void Camera::SetOrthographicSize(float halfHeight) { _orthographicSize = std::max(halfHeight, 1e-4f); }

int Camera::PixelWidth() const { return _target ? _target->Width() : Screen::Width(); }
int Camera::PixelHeight() const { return _target ? _target->Height() : Screen::Height(); }

// A height of zero gives a square aspect instead of a division by zero.
float Camera::Aspect() const {
    const int h = PixelHeight();
    return h > 0 ? static_cast<float>(PixelWidth()) / static_cast<float>(h) : 1.0f;
}

glm::mat4 Camera::WorldToCameraMatrix() const {
    const Transform* t = GetTransform();
    // Scale on the camera's object must not stretch the view, so only position and rotation count.
    const glm::mat3 r = glm::mat3_cast(t->Rotation());
    const glm::mat3 rt = glm::transpose(r);
    glm::mat4 view(rt);
    // For a rotation the transpose is the inverse, so this undoes the camera's placement without a
    // general matrix inverse. An unrotated camera at (0, 0, -10) gets the translation (0, 0, 10),
    // which puts the world origin 10 units in front of it.
    view[3] = glm::vec4(-(rt * t->Position()), 1.0f);
    return view;
}

glm::mat4 Camera::ProjectionMatrix() const {
    // Camera space is left-handed with +z forward, as is OpenGL's clip space after the divide,
    // so the left-handed projections map it without a mirror.
    if (_orthographic) {
        const float h = _orthographicSize, w = h * Aspect();
        // With a half height of 5 and an aspect of 2 the view reaches 10 units to each side. A
        // near plane of 5 with a far plane of 2 draws from 5 to about 5.0001, since equal planes
        // would divide by zero.
        return glm::orthoLH_NO(-w, w, -h, h, _near, std::max(_far, _near + 1e-4f));
    }
    return glm::perspectiveLH_NO(glm::radians(_fieldOfView), Aspect(), _near, std::max(_far, _near + 1e-4f));
}

glm::vec3 Camera::WorldToViewportPoint(const glm::vec3& world) const {
    const glm::vec4 cam = WorldToCameraMatrix() * glm::vec4(world, 1.0f);
    const glm::vec4 clip = ProjectionMatrix() * cam;
    // In perspective w equals the camera-space z, so a point in the camera's own plane cannot be
    // divided and reports the viewport centre. Points behind the camera are divided too and come
    // out mirrored; their negative z tells them apart.
    if (std::abs(clip.w) < 1e-12f) return {0.5f, 0.5f, cam.z};
    return {(clip.x / clip.w + 1.0f) * 0.5f, (clip.y / clip.w + 1.0f) * 0.5f, cam.z};
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const {
    return ViewportToScreenPoint(WorldToViewportPoint(world));
}

glm::vec3 Camera::CameraPoint(float ndcX, float ndcY, float distance) const {
    if (_orthographic) {
        const float h = _orthographicSize;
        return {ndcX * h * Aspect(), ndcY * h, distance};
    }
    // The visible half height grows linearly with distance: at 90 degrees and distance 10, ndcY 1
    // lies 10 units above the axis.
    const float tanHalf = std::tan(glm::radians(_fieldOfView) * 0.5f);
    return {ndcX * distance * tanHalf * Aspect(), ndcY * distance * tanHalf, distance};
}

glm::vec3 Camera::ViewportToWorldPoint(const glm::vec3& viewport) const {
    const glm::vec3 cam = CameraPoint(viewport.x * 2.0f - 1.0f, viewport.y * 2.0f - 1.0f, viewport.z);
    const Transform* t = GetTransform();
    // Scale is left out here as in WorldToCameraMatrix; otherwise a point would not survive the
    // round trip.
    return t->Position() + t->Rotation() * cam;
}

glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& screen) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

glm::vec3 Camera::ScreenToViewportPoint(const glm::vec3& screen) const {
    return {screen.x / static_cast<float>(std::max(PixelWidth(), 1)), screen.y / static_cast<float>(std::max(PixelHeight(), 1)),
            screen.z};
}

glm::vec3 Camera::ViewportToScreenPoint(const glm::vec3& viewport) const {
    return {viewport.x * static_cast<float>(PixelWidth()), viewport.y * static_cast<float>(PixelHeight()), viewport.z};
}

Ray Camera::ViewportPointToRay(const glm::vec3& viewport) const {
    const glm::vec3 origin = ViewportToWorldPoint({viewport.x, viewport.y, _near});
    if (_orthographic) return Ray(origin, GetTransform()->Forward());
    // Perspective rays fan out from the camera's position, while orthographic ones all run
    // parallel to its forward axis. The near plane is kept above zero, so this difference has a
    // length to give a direction.
    return Ray(origin, origin - GetTransform()->Position());
}

Ray Camera::ScreenPointToRay(const glm::vec3& screen) const { return ViewportPointToRay(ScreenToViewportPoint(screen)); }

}  // namespace engine
