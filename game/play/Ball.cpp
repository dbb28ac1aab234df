#include "game/play/Ball.h"

#include "engine/core/TypeRegistry.h"

#include "game/data/GameSounds.h"
#include "game/data/VibrationManager.h"
#include "game/play/BallMgr.h"
#include "game/play/Bead.h"
#include "game/world/ContentTools.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"

#include <glm/geometric.hpp>

GLUESORT_REGISTER_COMPONENT(Ball, engine::Behaviour);

void Ball::Reflect(engine::TypeBuilder<Ball>& b) { b.Field("_ballType", &Ball::_ballType); }

engine::Rigidbody* Ball::Rigidbody() {
    if (!_rd) _rd = GetComponent<engine::Rigidbody>();
    return _rd.Get();
}

engine::Collider* Ball::Colider() {
    if (!_collider) _collider = GetComponent<engine::Collider>();
    return _collider.Get();
}

glm::vec3 Ball::CenterPos() const { return GetTransform()->Position(); }

glm::vec3 Ball::PathMove(const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& p2, float t) {
    float u = 1.0f - t;
    return u * u * p0 + 2.0f * t * u * p1 + t * t * p2;
}

glm::vec3 Ball::TargetPoint() {
    Bead* bead = Bead::Find();
    glm::vec3 base = bead ? bead->GetTransform()->Position() : glm::vec3(0.0f);
    return base + glm::vec3(0.0f, 2.0f, 0.0f);
}

void Ball::Start() {
    ContentTools* content = ContentTools::Find();
    const ContentTools::MaterialList* materials = content ? content->GetBallMaterials(_ballType) : nullptr;
    if (!materials || materials->empty()) return;
    const auto& picked = (*materials)[engine::Random::Shared().Range(0, static_cast<int>(materials->size()))];
    // A material missing from the store leaves the template's look rather than an invisible ball.
    if (!picked) return;
    if (auto* renderer = GetComponentInChildren<engine::MeshRenderer>(true)) renderer->SetSharedMaterial(picked);
}

void Ball::Fly() {
    if (_isFly) return;
    _isFly = true;
    _isSet = true;
    _flyDirVector3 = TargetPoint() - CenterPos();
    if (Bead* bead = Bead::Find()) GetTransform()->SetParent(bead->GetTransform(), true);
    GetGameObject()->SetLayer(engine::LayerMask::NameToLayer("Default"));
    Colider();
    if (engine::Rigidbody* rb = Rigidbody()) rb->SetUseGravity(false);
}

void Ball::FixedUpdate() {
    engine::Rigidbody* rb = Rigidbody();
    if (_isFly && rb) {
        // Aimed anew at each step because the bead may move during the flight; the length test
        // avoids dividing by zero.
        _flyDirVector3 = TargetPoint() - CenterPos();
        float length = glm::length(_flyDirVector3);
        rb->SetVelocity(length > 0.0f ? _flyDirVector3 / length * FlySpeed : glm::vec3(0.0f));
    }
    if (rb) {
        glm::vec3 v = rb->Velocity();
        if (v.y < -MaxFallSpeed) rb->SetVelocity({v.x, -MaxFallSpeed, v.z});
    }
    float height = CenterPos().y;
    if (height >= HoldHeight) Stop();
    if (height < FallOutHeight && _removeAction) {
        // Several physics steps can run before the roster's destroy takes effect: report the loss once.
        auto removeAction = std::move(_removeAction);
        // A moved-from std::function has an unspecified value, so it is emptied explicitly for the
        // test above to hold at the next step.
        _removeAction = nullptr;
        removeAction();
    }
}

void Ball::OnCollisionEnter(const engine::Collision& collision) {
    if (!collision.gameObject) return;
    if (collision.gameObject->CompareTag("Bead")) {
        Stop();
        return;
    }
    if (auto* other = collision.gameObject->GetComponent<Ball>(); other && other->IsCanCheckColision()) Stop();
}

void Ball::Stop() {
    if (!_isSet) return;
    _isSet = false;
    _isCanCheckColision = true;
    VibrationManager::Vibrate(20);
    GameSounds::Cue(GameSounds::Catch);
    GetGameObject()->SetActive(false);
    _isFly = false;
}

void Ball::Drop() {
    GetGameObject()->SetActive(true);
    _isFly = false;
    // A ball let go while still on its way up is free again; left caught, it would hide itself in
    // the bead at the next step (it is dropped above the hold height) and never come back.
    _isSet = false;
    if (BallMgr* roster = BallMgr::Find()) GetTransform()->SetParent(roster->GetTransform(), true);
    if (engine::Rigidbody* rb = Rigidbody()) {
        rb->SetUseGravity(true);
        // The body kept the speed it flew up with when it was hidden in the bead; let go with it,
        // the ball would shoot up and away instead of falling from where it is let go.
        rb->SetVelocity(glm::vec3(0.0f));
        rb->SetAngularVelocity(glm::vec3(0.0f));
    }
    if (engine::Collider* c = Colider()) c->SetIsTrigger(false);
    _isCanCheckColision = false;
    GetGameObject()->SetLayer(engine::LayerMask::NameToLayer(_ballType == ::BallType::Right ? "RightBall" : "LeftBall"));
}
