#include "game/world/RegionMgr.h"

#include "engine/core/TypeRegistry.h"

#include "game/data/ComfortSettings.h"
#include "game/data/GameSounds.h"
#include "game/flow/EventManager.h"
#include "game/flow/GameEvents.h"
#include "game/world/Bottle.h"
#include "game/world/Region.h"

#include "engine/assets/PhysicMaterial.h"
#include "engine/core/Log.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/tween/Tween.h"

#include <algorithm>
#include <vector>

GLUESORT_REGISTER_COMPONENT(RegionMgr, engine::Behaviour);

void RegionMgr::Reflect(engine::TypeBuilder<RegionMgr>& b) {
    b.Field("_regions", &RegionMgr::_regions)
        .Field("_colider1", &RegionMgr::_colider1)
        .Field("_colider2", &RegionMgr::_colider2)
        .Field("_glue", &RegionMgr::_glue)
        .Field("_rotateTransform", &RegionMgr::_rotateTransform)
        .Field("_leftBottle", &RegionMgr::_leftBottle)
        .Field("_rightBottle", &RegionMgr::_rightBottle)
        .Field("_bounciness", &RegionMgr::_bounciness);
}

void RegionMgr::Awake() {
    _cache.clear();
    // Empty references are skipped, and of two regions with the same kind the later one replaces
    // the earlier.
    for (const auto& region : _regions)
        if (Region* r = region.Get()) _cache[r->BallType()] = region;
    SetGlueSize(0.0f);
    for (Bottle* bottle : {LeftBottle(), RightBottle()})
        if (bottle) bottle->GetGameObject()->SetActive(false);
    _freezScale = 0.0f;
}

Bottle* RegionMgr::LeftBottle() const { return _leftBottle.Get(); }
Bottle* RegionMgr::RightBottle() const { return _rightBottle.Get(); }

Region* RegionMgr::GetRegion(BallType ballType) const {
    auto it = _cache.find(ballType);
    return it == _cache.end() ? nullptr : it->second.Get();
}

glm::vec3 RegionMgr::GetPos(BallType ballType) const {
    // The other kind is found by stepping to the next enum value and wrapping round: value 0 gives
    // 1, while value 1 gives 2, which is out of range and becomes Left.
    const int other = static_cast<int>(ballType) + 1;
    const BallType otherKind = other < 2 ? static_cast<BallType>(other) : BallType::Left;
    if (Region* region = GetRegion(otherKind)) return region->GetPos();
    // A level without that region still spawns its balls, over the board's middle.
    engine::Log::Error("RegionMgr: no region of kind {} to spawn over", EnumName(otherKind));
    return GetTransform()->Position() + glm::vec3(0.0f, 0.5f, 0.0f);
}

void RegionMgr::FillRegions() {
    for (const auto& region : _regions)
        if (Region* r = region.Get()) r->FillRegion();
    for (const auto& board : {_colider1, _colider2}) {
        engine::Transform* t = board.Get();
        if (!t) continue;
        t->SetLocalScale({1.0f, 0.5f, 1.0f});
        if (auto* collider = t->GetComponent<engine::Collider>()) collider->SetSharedMaterial(_bounciness);
    }
}

void RegionMgr::ShowBottle() {
    Bottle* left = LeftBottle();
    Bottle* right = RightBottle();
    if (left) {
        // The standing position must be read before the bottle is moved, as it is the target of
        // BottleFadeIn. Call this once per slide-in: a second call before the slide would record
        // the shifted position instead.
        _originLeftBottlePos = left->GetTransform()->Position();
        left->GetTransform()->SetPosition(_originLeftBottlePos - glm::vec3(BottleOffset, 0.0f, 0.0f));
        left->GetGameObject()->SetActive(true);
    }
    if (right) {
        _originRightBottlePos = right->GetTransform()->Position();
        right->GetTransform()->SetPosition(_originRightBottlePos + glm::vec3(BottleOffset, 0.0f, 0.0f));
        right->GetGameObject()->SetActive(true);
    }
}

void RegionMgr::BottleFadeIn(std::function<void()> callAction) {
    if (Bottle* left = LeftBottle())
        engine::Tween::Move(left->GetTransform(), _originLeftBottlePos, BottleFadeTime).SetEase(engine::Ease::Linear);
    Bottle* right = RightBottle();
    if (!right) {
        // Without a right bottle there is nothing to wait for; the show goes on.
        if (callAction) callAction();
        return;
    }
    engine::Tween::Move(right->GetTransform(), _originRightBottlePos, BottleFadeTime)
        .SetEase(engine::Ease::Linear)
        .OnComplete([callAction = std::move(callAction)] {
            if (callAction) callAction();
        });
}

void RegionMgr::FreezUpdate(const std::function<void()>& glueFull) {
    if (_isFreezUpdate) {
        if (Bottle* left = LeftBottle()) left->OnUpdate(true);
        if (Bottle* right = RightBottle()) right->OnUpdate(false);
    }
    if (_isRotate)
        if (engine::Transform* board = RotateTarget())
            board->Rotate(glm::vec3(0.0f, 0.0f, 1.0f), PourRotateSpeed * engine::Time::DeltaTime(), engine::Space::Self);

    const bool holdFree = ComfortSettings::HoldFree();
    // Hold-free: a tap starts the pour and the next tap stops it.
    const bool stopTap = holdFree && _isFreez && engine::Input::PointerDown();
    if (holdFree ? engine::Input::PointerDown() && !_isFreez : engine::Input::PointerHeld()) {
        _isFreez = true;
        _isFreezUpdate = true;
        SetBottleState(false);
        SetPourSound(true);
    }
    if (holdFree ? stopTap : engine::Input::PointerUp()) {
        _isFreez = false;
        SetBottleState(true);
        SetPourSound(false);
    }
    if (!_isFreez) return;

    _freezScale += FreezStep * engine::Time::TimeScale();
    SetGlueSize(engine::math::Clamp01(_freezScale));
    if (_freezScale >= 1.0f && glueFull) glueFull();
    Tool::EventManager::TriggerEvent(UISetSliderValue(_freezScale));
}

void RegionMgr::EndPour() {
    Freez();
    HideBottle();
    SetPourSound(false);
}

void RegionMgr::SetPourSound(bool on) {
    if (on == _pourSounding) return;
    _pourSounding = on;
    if (on) GameSounds::StartLoop(GameSounds::Pour);
    else GameSounds::StopLoop(GameSounds::Pour);
}

void RegionMgr::SetGlueSize(float size) {
    if (engine::Transform* glue = _glue.Get()) glue->SetLocalScale({1.0f, size, 1.0f});
}

void RegionMgr::SetBottleState(bool isReset) {
    for (Bottle* bottle : {LeftBottle(), RightBottle()})
        if (bottle) bottle->SetBottleState(isReset);
}

void RegionMgr::Freez() {
    engine::Transform* board = RotateTarget();
    std::vector<engine::Transform*> riders;
    for (const auto& region : _regions) {
        Region* r = region.Get();
        if (!r) continue;
        const std::vector<engine::GameObject*> glued = r->GetFillObjects();
        std::vector<engine::GameObject*> sorted = glued;
        std::sort(sorted.begin(), sorted.end());
        // Fill that came to rest off the regions is not glued: it is let go, to fall when the board
        // turns, as it would had it not settled.
        for (const auto& ref : r->Balls())
            if (engine::GameObject* obj = ref.Get(); obj && !std::binary_search(sorted.begin(), sorted.end(), obj))
                if (auto* body = obj->GetComponent<engine::Rigidbody>()) body->SetSettles(false);
        for (engine::GameObject* obj : glued) {
            // Glued fill is decoration that only rides with the board: rather than a kinematic body
            // that the physics moves and pairs every step of the flight, it gives up its body and
            // colliders. It looks the same, and nothing lands on it any more.
            for (engine::Collider* c : obj->GetComponents<engine::Collider>()) engine::Destroy(c);
            if (auto* body = obj->GetComponent<engine::Rigidbody>()) engine::Destroy(body);
            riders.push_back(obj->GetTransform());
        }
    }
    if (board) engine::Transform::SetParentOfMany(riders, board, true);
}

void RegionMgr::HideBottle() {
    for (Bottle* bottle : {LeftBottle(), RightBottle()})
        if (bottle) bottle->GetGameObject()->SetActive(false);
}
