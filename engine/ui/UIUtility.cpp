/*
 * Turns screen points into points on a rectangle by meeting a ray with the rectangle's plane, and
 * finds the element under a point. The rectangle tests build on one another: containment needs the
 * local point, which needs the world point, and a miss at the plane comes back as false through
 * each. The last two functions ask the raycaster and the event system instead.
 */
#include "engine/ui/UIUtility.h"

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIEventSystem.h"

#include <cmath>
#include <vector>

namespace engine::ui {

namespace {
Ray RayFor(const glm::vec2& screen, const Camera* camera) {
    if (camera) return camera->ScreenPointToRay(glm::vec3(screen, 0.0f));
    // Without a camera the ray keeps the screen x and y and runs along +z: (300, 200) meets an
    // unrotated rectangle at z 0 with t = 100000, giving (300, 200, 0).
    return Ray(glm::vec3(screen, -100000.0f), glm::vec3(0, 0, 1));
}
}  // namespace

bool ScreenToWorldOnRect(const RectTransform& rect, const glm::vec2& screen, const Camera* camera, glm::vec3& out) {
    const Ray ray = RayFor(screen, camera);
    const glm::vec3 normal = rect.Rotation() * glm::vec3(0, 0, 1);
    const float denom = glm::dot(normal, ray.direction);
    if (std::fabs(denom) < 1e-6f) return false;  // edge-on: no single point
    // Distance along the ray to the plane through the rectangle's position. Dividing by the signed
    // denom lets either face be hit; a negative t lies behind the ray's origin.
    const float t = glm::dot(rect.Position() - ray.origin, normal) / denom;
    if (t < 0.0f) return false;
    out = ray.GetPoint(t);
    return true;
}

bool ScreenToLocalInRect(const RectTransform& rect, const glm::vec2& screen, const Camera* camera, glm::vec2& out) {
    glm::vec3 world;
    if (!ScreenToWorldOnRect(rect, screen, camera, world)) return false;
    out = glm::vec2(rect.WorldToLocalCached() * glm::vec4(world, 1.0f));
    return true;
}

bool RectContainsScreen(const RectTransform& rect, const glm::vec2& screen, const Camera* camera) {
    glm::vec2 local;
    return ScreenToLocalInRect(rect, screen, camera, local) && rect.Rect().Contains(local);
}

GameObject* TopmostElementUnder(const GameObject& root, const glm::vec2& screen) {
    std::vector<UIRaycastHit> hits;
    GraphicRaycaster::RaycastAll(screen, hits);
    // The first match wins, so the result follows the order of the hits. Hits outside root are
    // passed over and do not block those behind them.
    for (const UIRaycastHit& h : hits)
        if (h.gameObject->GetTransform()->IsChildOf(root.GetTransform())) return h.gameObject;
    return nullptr;
}

bool IsPointerOverUI(int pointerId) { return UIEventSystem::Get().IsPointerOverUI(pointerId); }

}  // namespace engine::ui
