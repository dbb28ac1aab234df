#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Random.h"
#include "engine/core/TypeBuilderFwd.h"

#include <glm/vec2.hpp>

#include <memory>
#include <vector>

namespace engine {

class Material;
class Template;

/// A sample behaviour: rains clones of a ball template from above its object onto whatever lies
/// below, each clone drawn with one of a few shared materials in turn (so they batch by material).
class BallRain : public Behaviour {
public:
    /// The template cloned for each ball; its MeshRenderer gets the ball's material.
    const std::shared_ptr<Template>& Ball() const { return _ball; }
    void SetBall(std::shared_ptr<Template> ball) { _ball = std::move(ball); }
    /// Materials handed out in turn; empty keeps the template's own.
    const std::vector<std::shared_ptr<Material>>& Materials() const { return _materials; }
    void SetMaterials(std::vector<std::shared_ptr<Material>> materials) { _materials = std::move(materials); }
    /// How many balls fall in all (files: 0 to kMaxCount), and how many a second (zero or less: all
    /// in the first frame; files: 0 to kMaxPerSecond).
    int Count() const { return _count; }
    void SetCount(int count) { _count = count < 0 ? 0 : count; }
    float PerSecond() const { return _perSecond; }
    void SetPerSecond(float rate) { _perSecond = rate; }
    /// Half extents, along world x and z, of the rectangle around the object the balls start above.
    glm::vec2 Area() const { return _area; }
    void SetArea(glm::vec2 halfExtents) { _area = glm::abs(halfExtents); }
    /// Height of the band the balls start in, upwards from the object.
    float Spread() const { return _spread; }
    void SetSpread(float height) { _spread = height < 0.0f ? 0.0f : height; }
    /// Seed of the rain's own random source, so a run gives the same rain each time.
    int Seed() const { return _seed; }
    void SetSeed(int seed) { _seed = seed; }

    static constexpr int kMaxCount = 100000;
    static constexpr float kMaxPerSecond = 100000.0f;

    /// Balls made so far.
    int Spawned() const { return _spawned; }

    /// The fields scene and template files set.
    static void Reflect(TypeBuilder<BallRain>& b);

protected:
    void Start() override;
    void Update() override;

private:
    void SpawnOne();

    std::shared_ptr<Template> _ball;
    std::vector<std::shared_ptr<Material>> _materials;
    int _count = 1000;
    float _perSecond = 400.0f;
    glm::vec2 _area{3.0f, 3.0f};
    float _spread = 2.0f;
    int _seed = 1;
    Random _random;
    int _spawned = 0;
    float _carry = 0.0f;
    bool _warned = false;
};

}  // namespace engine
