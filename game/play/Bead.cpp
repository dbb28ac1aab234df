#include "game/play/Bead.h"

#include "engine/core/TypeRegistry.h"

#include "game/data/GameDataAdapter.h"
#include "game/data/GameSounds.h"
#include "game/flow/GameFlow.h"
#include "game/play/Ball.h"
#include "game/world/ContentTools.h"

#include "engine/assets/Material.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"

#include <algorithm>
#include <cmath>

GLUESORT_REGISTER_COMPONENT(Bead, engine::Behaviour);

void Bead::Reflect(engine::TypeBuilder<Bead>& b) {
    b.Field("_moveSpeed", &Bead::_moveSpeed);
    b.Field("_borderSprite", &Bead::_borderSprite);
    b.Field("_topMaterial", &Bead::_topMaterial);
    b.Field("_leftBottomTransform", &Bead::_leftBottomTransform);
    b.Field("_rightUpTransform", &Bead::_rightUpTransform);
    b.Field("_normalEffect", &Bead::_normalEffect);
    b.Field("_clickEffect", &Bead::_clickEffect);
    b.Field("_particle1", &Bead::_particle1);
    b.Field("_particle2", &Bead::_particle2);
}

void Bead::SetCurBallType(BallType type) {
    _ballType = type;
    _checkString = type == BallType::Right ? "RightBall" : "LeftBall";
}

void Bead::OnEnable() { Tool::EventRegister::EventStartListening<UISwitchColor>(this); }

void Bead::OnDisable() { Tool::EventRegister::EventStopListening<UISwitchColor>(this); }

void Bead::OnEvent(UISwitchColor eventType) {
    // The kind comes first, because SetColor picks the colour by it.
    SetCurBallType(eventType.BallType);
    SetColor();
}

void Bead::Start() {
    SetCurBallType(BallType::Left);
    _inputCtrl = std::make_unique<InputCtrl>([this](const glm::vec3& pos) { OnClickEnter(pos); },
                                             [this](const glm::vec3& offset) { OnClickStay(offset); }, [this] { OnClickUp(); },
                                             GetTransform());
    _inputCtrl->SetLatchAllowed([] {
        GameFlow* game = GameFlow::Find();
        return game && game->CurGameState() == GameState::LevelPlaying;
    });
    _balls.clear();
    SetColor();
    SetEffectState(false);
    SetParticlesActive(false);
}

void Bead::Update() {
    if (_inputCtrl) _inputCtrl->OnUpdate();
}

void Bead::FixedUpdate() {
    GameFlow* game = GameFlow::Find();
    if (game && game->CurGameState() == GameState::LevelPlaying) BallUpdate();
}

void Bead::SetEffectState(bool isClick) {
    if (engine::GameObject* normal = _normalEffect.Get()) normal->SetActive(!isClick);
    if (engine::GameObject* click = _clickEffect.Get()) click->SetActive(isClick);
}

void Bead::SetParticlesActive(bool active) {
    for (const auto& particle : {_particle1, _particle2})
        if (engine::GameObject* go = particle.Get()) go->SetActive(active);
}

void Bead::SetColor() {
    ContentTools* content = ContentTools::Find();
    const ContentTools::ColorList* colors = content ? content->GetBeadColors(GameDataAdapter::GetLevel()) : nullptr;
    if (!colors) return;
    if (!_borderSprite || !_topMaterial) return;
    size_t index = _ballType == BallType::Right ? 1 : 0;
    if (index < colors->size()) _topMaterial->SetColor("_Color", (*colors)[index]);
}

void Bead::OnClickEnter(const glm::vec3&) {
    ContentTools* content = ContentTools::Find();
    const ContentTools::MaterialList* materials = content ? content->GetBallMaterials(_ballType) : nullptr;
    if (!materials) return;
    const engine::Ref<engine::GameObject> particles[] = {_particle1, _particle2};
    for (size_t i = 0; i < 2 && i < materials->size(); ++i)
        if (engine::GameObject* go = particles[i].Get())
            if (auto* renderer = go->GetComponent<engine::ParticleSystemRenderer>())
                renderer->SetSharedMaterial((*materials)[i]);
}

void Bead::OnClickStay(const glm::vec3& offset) {
    engine::Transform* t = GetTransform();
    const glm::vec3 before = t->Position();
    // Vertical drag becomes movement along z and the height stays: (100, 50) pixels at speed 0.01
    // move the bead 1.0 along x and 0.6 along z.
    glm::vec3 moved = before + glm::vec3(offset.x * _moveSpeed, 0.0f, offset.y * _moveSpeed * 1.2f);
    // A pointer far outside the window can make a step infinite, and infinite steps in opposite
    // directions make it undefined: an undefined coordinate stays where it was, an infinite one is
    // clamped before it reaches the transform (whose parent space would turn it undefined).
    if (std::isnan(moved.x)) moved.x = before.x;
    if (std::isnan(moved.z)) moved.z = before.z;
    t->SetPosition(Clamped(moved, before));
}

void Bead::ClampPos() {
    engine::Transform* t = GetTransform();
    t->SetPosition(Clamped(t->Position(), t->Position()));
}

// With both markers set, an infinite coordinate lands on the border; with one missing there is no
// border, and the finite check falls back instead. Markers at x = 4 and x = -3 allow -3 to 4. The
// height passes through unchanged.
glm::vec3 Bead::Clamped(glm::vec3 p, const glm::vec3& fallback) const {
    engine::Transform* a = _leftBottomTransform.Get();
    engine::Transform* b = _rightUpTransform.Get();
    if (a && b) {
        const glm::vec3 lo = a->Position(), hi = b->Position();
        // Corner markers placed the other way round still bound the same area.
        p.x = std::clamp(p.x, std::min(lo.x, hi.x), std::max(lo.x, hi.x));
        p.z = std::clamp(p.z, std::min(lo.z, hi.z), std::max(lo.z, hi.z));
    }
    if (!std::isfinite(p.x)) p.x = fallback.x;
    if (!std::isfinite(p.z)) p.z = fallback.z;
    return p;
}

void Bead::BallUpdate() {
    if (!_inputCtrl || !_inputCtrl->IsCheckOn()) return;
    const glm::vec3 origin = GetTransform()->Position();
    const uint32_t mask = engine::LayerMask::GetMask({_checkString});
    for (int i = 0; i < CastsPerStep; ++i) {
        auto hit = engine::Physics::SphereCast(origin, CastRadius, {0.0f, -1.0f, 0.0f}, CastLength, mask);
        if (!hit || !hit->gameObject) continue;
        Ball* ball = hit->gameObject->GetComponent<Ball>();
        if (!ball || ball->BallType() != _ballType) continue;
        if (std::any_of(_balls.begin(), _balls.end(), [ball](const engine::Ref<Ball>& b) { return b.Get() == ball; })) continue;
        _balls.emplace_back(ball);
        ++_catches;
        ball->Fly();
        SetEffectState(true);
        SetParticlesActive(true);
        float lifetime = std::clamp(static_cast<float>(_balls.size()) / FullStreamBalls, 0.0f, 1.0f);
        for (const auto& particle : {_particle1, _particle2})
            if (engine::GameObject* go = particle.Get())
                if (auto* system = go->GetComponent<engine::ParticleSystem>()) system->SetStartLifetime(lifetime);
    }
}

void Bead::OnClickUp() {
    // One drop at a time: balls caught during a running drop join it, as it walks the same list.
    if (!_balls.empty() && !_dropRoutine.IsRunning()) {
        GameSounds::Cue(GameSounds::Drop);
        _dropRoutine = StartRoutine(DropBalls());
    }
    SetEffectState(false);
    SetParticlesActive(false);
}

namespace {

// The ball's diameter in the world, from its sphere (the level scales the template).
float Diameter(Ball& ball) {
    constexpr float kFallback = 0.25f;
    engine::Collider* collider = ball.Colider();
    if (!collider) return kFallback;
    const float radius = collider->InnerRadius(ball.GetTransform()->LossyScale());
    return radius > 0.0f && std::isfinite(radius) ? 2.0f * radius : kFallback;
}

// The i-th place on a sunflower spiral: every place about one unit from its closest neighbours,
// packed round the centre, the whole turned by an angle.
glm::vec2 SpiralPlace(int i, float turn) {
    constexpr float kGoldenAngle = 2.39996323f;
    constexpr float kStep = 0.647f;  // the radius step at which the closest neighbours are one unit apart
    const float r = kStep * std::sqrt(static_cast<float>(i) + 0.5f);
    const float a = turn + kGoldenAngle * static_cast<float>(i);
    return {r * std::cos(a), r * std::sin(a)};
}

}  // namespace

engine::Routine Bead::DropBalls() {
    size_t count = 0;
    engine::Random& random = engine::Random::Shared();
    // Balls put where others already are get pushed apart by the solver and fly off, and a batch
    // has fallen hardly at all by the next step: every ball of the drop gets a place of its own on
    // one spiral, the first batch round the middle and each later one round the batch before.
    const float turn = random.Range(0.0f, 6.2831853f);
    while (true) {
        for (int i = 0; i < DropPerStep && count < _balls.size(); ++i) {
            const int place = static_cast<int>(count);
            Ball* ball = _balls[count].Get();
            ++count;
            // A ball that went away meanwhile (destroyed with its level) is skipped.
            if (!ball) continue;
            const glm::vec2 at = DropSpacing * Diameter(*ball) * SpiralPlace(place, turn);
            ball->GetTransform()->SetPosition(GetTransform()->Position() + glm::vec3(at.x, DropHeight, at.y));
            ball->Drop();
        }
        if (count >= _balls.size()) {
            _balls.clear();
            co_return;
        }
        // A step's time, not the next step: at frames shorter than a step two batches would
        // otherwise land a frame apart, at longer ones several in one frame.
        co_await engine::WaitForSeconds{engine::Time::FixedDeltaTime()};
    }
}
