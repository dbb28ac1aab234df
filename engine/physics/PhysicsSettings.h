#pragma once
#include "engine/core/EngineConstants.h"

#include <glm/vec3.hpp>

#include <array>
#include <cstdint>
#include <string>

namespace engine {

/// World-wide physics values: what the project settings give, plus the tuning the ball game needs.
struct PhysicsSettings {
    /// Acceleration of every body with gravity on.
    glm::vec3 Gravity{0.0f, -9.81f, 0.0f};
    /// Length of one physics step in seconds.
    float FixedTimestep = kDefaultFixedStep;
    /// Layer names by index; empty names are unused layers.
    std::array<std::string, kLayerCount> LayerNames{"Default"};
    /// Bit j of row i: layer i collides with layer j. Kept symmetric by SetLayerCollision.
    std::array<uint32_t, kLayerCount> CollisionMatrix = AllCollide();
    /// Sequential impulse iterations; 10 keeps stacked balls from sinking into each other.
    int SolverIterations = 10;
    /// Iterations for a group of touching bodies whose moving members all settle (decoration); at
    /// most SolverIterations.
    int DecorationSolverIterations = 4;
    /// Speeds below which a body may sleep; Bullet's defaults freeze balls that still roll. The
    /// angular one is the least: a body smaller than the linear over the angular threshold (a third
    /// of a unit) may sleep once its surface turns slower than the linear threshold.
    float LinearSleepingThreshold = 0.1f;
    float AngularSleepingThreshold = 0.3f;
    /// Seconds a body must stay below those speeds before its group of touching bodies may sleep.
    /// A group sleeps only when every member is ready, so in a pile of hundreds of small bodies
    /// Bullet's two seconds are rarely met by all at once; 0.3 s (a little below the
    /// wake counter other engines use) lets the win show's piles sleep soon after they land.
    float SleepingTime = 0.3f;
    /// Seconds a settling body (Rigidbody::SetSettles) must stay below its sleeping speeds before it
    /// is held still: five steps, long enough that the top of a bounce does not count as rest.
    float SettleTime = 0.1f;
    /// How far the broadphase enlarges each body's bounds, so that a body moving a little keeps its
    /// place in the tree. Bullet's 5 cm suits bodies a metre across; the game's are a few
    /// centimetres, and 5 cm around each would pair bodies far from touching and tie whole piles
    /// into one group that can sleep only all at once. Like the sleeping time, Bullet keeps it
    /// for the whole program.
    float BroadphaseMargin = 0.02f;
    /// Friction and bounce of a collider without a material.
    float DefaultFriction = 0.5f;
    float DefaultBounciness = 0.0f;
    /// Rolling and spinning friction of sphere colliders: without it piles of balls never sleep.
    float SphereRollingFriction = 0.01f;

    /// Sets whether two layers collide (both directions).
    void SetLayerCollision(int a, int b, bool collide);
    /// Whether two layers collide.
    bool LayersCollide(int a, int b) const;

    static std::array<uint32_t, kLayerCount> AllCollide() {
        std::array<uint32_t, kLayerCount> m{};
        m.fill(0xFFFFFFFFu);
        return m;
    }
};

}  // namespace engine
