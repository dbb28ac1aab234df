#pragma once
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdint>
#include <random>

namespace engine {

/// A seedable random source; the engine holds one, seeded from its configuration.
class Random {
public:
    explicit Random(uint64_t seed = 1) : _gen(seed) {}
    void Seed(uint64_t seed) { _gen.seed(seed); }
    /// Integer in [min, max); min when max <= min.
    int Range(int min, int max);
    /// Float in [min, max], both ends included.
    float Range(float min, float max);
    /// Float in [0, 1].
    float Value();
    /// Point inside the unit circle, uniformly.
    glm::vec2 InsideUnitCircle();
    /// Point inside the unit sphere, uniformly.
    glm::vec3 InsideUnitSphere();
    /// Point on the unit sphere, uniformly.
    glm::vec3 OnUnitSphere();
    /// Rotation uniformly distributed over all rotations.
    glm::quat RotationUniform();

    /// The engine's source (of the current engine, or a process-wide one when none runs).
    static Random& Shared();

private:
    std::mt19937_64 _gen;
};

}  // namespace engine
