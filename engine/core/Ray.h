#pragma once
#include <glm/geometric.hpp>
#include <glm/vec3.hpp>

namespace engine {

/// A half-line: an origin and a unit direction (cameras make them, physics casts them).
struct Ray {
    glm::vec3 origin{0.0f};
    glm::vec3 direction{0.0f, 0.0f, 1.0f};

    Ray() = default;
    /// The direction is normalised; a zero direction stays zero.
    Ray(const glm::vec3& o, const glm::vec3& d) : origin(o), direction(glm::length(d) > 0.0f ? glm::normalize(d) : d) {}
    /// The point at a distance along the ray.
    glm::vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace engine
