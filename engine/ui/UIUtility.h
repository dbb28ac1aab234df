#pragma once
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace engine {

class Camera;
class GameObject;
class RectTransform;

namespace ui {

/// The world point on a rectangle's plane under a screen point as seen by a camera (null: an
/// overlay canvas, where screen pixels are world units). False, leaving out alone, when the plane
/// is edge-on or behind the camera.
bool ScreenToWorldOnRect(const RectTransform& rect, const glm::vec2& screen, const Camera* camera, glm::vec3& out);
/// The same point in the rectangle's local space (relative to its pivot).
bool ScreenToLocalInRect(const RectTransform& rect, const glm::vec2& screen, const Camera* camera, glm::vec2& out);
/// True when the screen point lies inside the rectangle as seen by the camera.
bool RectContainsScreen(const RectTransform& rect, const glm::vec2& screen, const Camera* camera);
/// The topmost ray-cast target under the screen point among the elements below root (root included), or null.
GameObject* TopmostElementUnder(const GameObject& root, const glm::vec2& screen);
/// True when the pointer (-1: mouse or primary pointer, else a finger id) is over any interface element.
bool IsPointerOverUI(int pointerId = -1);

}  // namespace ui
}  // namespace engine
