#include "engine/core/Random.h"

#include "engine/core/Engine.h"

#include <cmath>
#include <cstdint>
#include <numbers>

namespace engine {

int Random::Range(int min, int max) {
    if (max <= min) return min;
    // Not std::uniform_int_distribution: its algorithm is the standard library's own, and the
    // desktop's (libstdc++) and the web build's (libc++) draw different numbers from one seed.
    // Draws at or past the last whole multiple of the span are redrawn, so every value is as likely.
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - static_cast<int64_t>(min));
    const uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    uint64_t x = _gen();
    while (x >= limit) x = _gen();
    return static_cast<int>(static_cast<int64_t>(min) + static_cast<int64_t>(x % span));
}

float Random::Value() {
    // 24 random bits over 2^24 - 1 reaches both 0 and 1 exactly.
    constexpr uint64_t kMax = (1u << 24) - 1;
    return static_cast<float>(static_cast<double>(_gen() >> 40) / static_cast<double>(kMax));
}

float Random::Range(float min, float max) { return min + (max - min) * Value(); }

glm::vec2 Random::InsideUnitCircle() {
    // Area grows with the square of the radius, so the root evens out the density: 0.25 maps to
    // radius 0.5.
    float r = std::sqrt(Value());
    float a = Value() * 2.0f * std::numbers::pi_v<float>;
    return {r * std::cos(a), r * std::sin(a)};
}

glm::vec3 Random::OnUnitSphere() {
    // Equal steps in z cut equal areas from a sphere, so z can be drawn uniformly.
    float z = Range(-1.0f, 1.0f);
    float a = Value() * 2.0f * std::numbers::pi_v<float>;
    float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
    return {r * std::cos(a), r * std::sin(a), z};
}

glm::vec3 Random::InsideUnitSphere() { return OnUnitSphere() * std::cbrt(Value()); }

glm::quat Random::RotationUniform() {
    // Shoemake's method: uniform over the 3-sphere.
    float u1 = Value(), u2 = Value() * 2.0f * std::numbers::pi_v<float>, u3 = Value() * 2.0f * std::numbers::pi_v<float>;
    float a = std::sqrt(1.0f - u1), b = std::sqrt(u1);
    return glm::normalize(glm::quat(b * std::cos(u3), a * std::sin(u2), a * std::cos(u2), b * std::sin(u3)));
}

Random& Random::Shared() {
    if (Engine* e = Engine::CurrentOrNull()) return e->Rng();
    static Random fallback(1);
    return fallback;
}

}  // namespace engine
