#pragma once
#include "engine/core/Behaviour.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <vector>

namespace engine {

class Canvas;
class Graphic;
class GameObject;

/// One graphic under a screen point.
struct UIRaycastHit {
    GameObject* gameObject = nullptr;
    Graphic* graphic = nullptr;
    Canvas* canvas = nullptr;
    glm::vec3 worldPosition{0.0f};  ///< where the ray meets the graphic's plane
    float distance = 0.0f;          ///< along the ray, in world units
    int depth = 0;                  ///< draw index in its canvas; higher is on top
};

/// Casts screen points against the graphics of the canvas on its object: every graphic that is a
/// ray-cast target, drawn, outside any group that lets casts through, and whose rectangle holds the point.
class GraphicRaycaster : public Behaviour {
public:
    /// Appends this canvas's hits, topmost first; nothing without a canvas on the object.
    void Raycast(const glm::vec2& screen, std::vector<UIRaycastHit>& out) const;
    /// Hits of every root canvas with a ray caster, topmost canvas and element first.
    static void RaycastAll(const glm::vec2& screen, std::vector<UIRaycastHit>& out);
};

}  // namespace engine
