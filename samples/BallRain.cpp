#include "samples/BallRain.h"

#include "engine/assets/Material.h"
#include "engine/assets/Template.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/MeshRenderer.h"

#include <algorithm>
#include <cmath>

namespace engine {

GLUESORT_REGISTER_COMPONENT(::engine::BallRain, Behaviour);

void BallRain::Reflect(TypeBuilder<BallRain>& b) {
    b.Property("_ball", &BallRain::Ball, &BallRain::SetBall);
    b.Property("_materials", &BallRain::Materials, &BallRain::SetMaterials);
    b.Property("_count", &BallRain::Count, &BallRain::SetCount).Range(0, kMaxCount);
    b.Property("_perSecond", &BallRain::PerSecond, &BallRain::SetPerSecond).Range(0, kMaxPerSecond);
    b.Property("_area", &BallRain::Area, &BallRain::SetArea);
    b.Property("_spread", &BallRain::Spread, &BallRain::SetSpread);
    b.Property("_seed", &BallRain::Seed, &BallRain::SetSeed);
}

void BallRain::Start() { _random.Seed(static_cast<uint64_t>(_seed)); }

void BallRain::Update() {
    if (_spawned >= _count) return;
    if (!_ball) {
        if (!_warned) Log::Warning("BallRain on '{}' has no ball template", GetGameObject()->Name());
        _warned = true;
        return;
    }
    int due = _count - _spawned;
    // Whole balls are taken out of the carry and the fraction waits for the next frame. At 10 per
    // second and 0.25 s a frame, 2.5 gives 2 balls and leaves 0.5, and the next frame gives 3. A
    // rate of zero makes all remaining balls due at once.
    if (_perSecond > 0.0f) {
        _carry += _perSecond * Time::DeltaTime();
        // Compared before the conversion: a carry past int's range (or not a number) has no int value.
        if (_carry < static_cast<float>(due)) due = static_cast<int>(_carry);
        _carry -= static_cast<float>(due);
    }
    for (int i = 0; i < due; ++i) SpawnOne();
}

void BallRain::SpawnOne() {
    const glm::vec3 origin = GetTransform()->Position();
    const glm::vec3 at =
        origin + glm::vec3(_random.Range(-_area.x, _area.x), _random.Range(0.0f, _spread), _random.Range(-_area.y, _area.y));
    GameObject* ball = Instantiate(*_ball, at, _random.RotationUniform());
    ++_spawned;
    if (ball == nullptr || _materials.empty()) return;
    // Shared, not instanced: balls of one material stay in one batch.
    const auto& material = _materials[static_cast<size_t>(_spawned - 1) % _materials.size()];
    if (auto* r = ball->GetComponent<MeshRenderer>(); r != nullptr && material) r->SetSharedMaterial(material);
}

}  // namespace engine
