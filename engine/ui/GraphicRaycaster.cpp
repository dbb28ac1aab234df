/*
 * Turns a screen point into a ray and tests it against a canvas's elements in reverse draw order,
 * which puts the topmost hits first. Hits are appended, so one list can gather several canvases.
 */
#include "engine/ui/GraphicRaycaster.h"

#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

#include <cmath>

namespace engine {

GLUESORT_REGISTER_COMPONENT(GraphicRaycaster, Behaviour);

void GraphicRaycaster::Raycast(const glm::vec2& screen, std::vector<UIRaycastHit>& out) const {
    Canvas* canvas = GetComponent<Canvas>();
    if (!canvas || !canvas->IsActiveAndEnabled()) return;
    // Layout is brought up to date first, because the element list and rectangles are read below.
    canvas->UpdateLayout();
    const Ray ray = canvas->ScreenRay(screen);
    const glm::vec4 origin(ray.origin, 1.0f), dir(ray.direction, 0.0f);
    const auto& elements = canvas->Elements();
    for (size_t i = elements.size(); i-- > 0;) {
        const Canvas::Element& e = elements[i];
        Graphic* g = e.graphic;
        if (!g->RaycastTarget()) continue;
        // A negative group index means the element has no group to ask.
        if (e.group >= 0 && !canvas->GroupBlocksRaycasts(e.group)) continue;
        const RectTransform* rt = g->GetRectTransform();
        if (!rt) continue;
        const glm::mat4& inv = rt->WorldToLocalCached();
        // The ray is moved into the element's space, where its rectangle lies in the plane z = 0;
        // w is 1 for the point and 0 for the direction, so only the point is translated.
        const glm::vec3 o(inv * origin), d(inv * dir);
        if (std::fabs(d.z) < 1e-12f) continue;
        // The local direction is not normalised, so t also holds for the world ray: local z of 10
        // with direction -2 gives t = 5. A negative t lies behind the origin.
        const float t = -o.z / d.z;
        if (t < 0.0f) continue;
        const glm::vec2 p(o.x + d.x * t, o.y + d.y * t);
        if (!rt->Rect().Contains(p)) continue;
        out.push_back({g->GetGameObject(), g, canvas, ray.GetPoint(t), t, static_cast<int>(i)});
    }
}

void GraphicRaycaster::RaycastAll(const glm::vec2& screen, std::vector<UIRaycastHit>& out) {
    thread_local std::vector<Canvas*> canvases;
    Canvas::RootCanvases(canvases);
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it)
        if (auto* rc = (*it)->GetComponent<GraphicRaycaster>())
            if (rc->IsActiveAndEnabled()) rc->Raycast(screen, out);
}

}  // namespace engine
