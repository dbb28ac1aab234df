#include "game/play/BallMgr.h"

#include "engine/core/TypeRegistry.h"

#include "game/flow/GameFlow.h"
#include "game/play/Ball.h"
#include "game/world/Region.h"
#include "game/world/RegionMgr.h"

#include "engine/assets/Template.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"

#include <algorithm>

GLUESORT_REGISTER_RECORD(BallDataItem);
GLUESORT_REGISTER_COMPONENT(BallMgr, engine::Behaviour);

// A win's fill objects are the roster's children, as its balls are, and go with the level scene.
static const bool kRosterHoldsTheFill = Region::SetFillHolderLookup([]() -> engine::Transform* {
    BallMgr* roster = BallMgr::Find();
    return roster ? roster->GetTransform() : nullptr;
});

void BallDataItem::Reflect(engine::TypeBuilder<BallDataItem>& b) {
    b.Field("Template", &BallDataItem::Template);
    b.Field("BallType", &BallDataItem::BallType);
    b.Field("BallCount", &BallDataItem::BallCount);
}

void BallMgr::Reflect(engine::TypeBuilder<BallMgr>& b) {
    b.Field("_ballDataItems", &BallMgr::_ballDataItems);
    b.Field("_scale", &BallMgr::_scale);
}

int BallMgr::CountOf(const std::map<::BallType, int>& counts, ::BallType type) {
    auto it = counts.find(type);
    return it == counts.end() ? 0 : it->second;
}

void BallMgr::Initi() {
    _cache.clear();
    _kindOrder.clear();
    _curBallCache.clear();
    _originBallCache.clear();
    _curPlaneBallCache.clear();
    for (const BallDataItem& item : _ballDataItems) {
        if (_cache.count(item.BallType)) {
            engine::Log::Error("BallMgr: the ball table of {} lists the kind {} twice; the second row is not spawned",
                               GetGameObject()->Name(), EnumName(item.BallType));
            continue;
        }
        _cache.emplace(item.BallType, item);
        _kindOrder.push_back(item.BallType);
        _curBallCache[item.BallType] = 0;
        _originBallCache[item.BallType] = 0;
        _curPlaneBallCache[item.BallType] = 0;
    }
    _balls.clear();
    _plateBalls.clear();
    // A scale of 0 makes balls no ray can find, so the level never ends; a huge one fills the world.
    if (!(_scale > 0.0f && _scale <= MaxScale)) {
        engine::Log::Warning("BallMgr: _scale {} of {} is not above 0 and at most {}; the balls keep scale 1", _scale,
                             GetGameObject()->Name(), MaxScale);
        _scale = 1.0f;
    }
    for (::BallType kind : _kindOrder) StartRoutine(SpawnBall(kind));
}

engine::Routine BallMgr::SpawnBall(::BallType ballType) {
    // A copy: the table may be reset by a later Initi while this routine waits.
    const BallDataItem item = _cache[ballType];
    if (!item.Template || !item.Template->Root()) {
        engine::Log::Error("BallMgr: the ball table of {} has no template for the kind {}", GetGameObject()->Name(),
                           EnumName(ballType));
        co_return;
    }
    int count = 0;
    // The spawn stops one past the row's count; a count past what a level holds would never stop.
    if (item.BallCount > MaxBallCount) {
        engine::Log::Error("BallMgr: the {} row of {} asks for {} balls, more than the {} a level can hold; {} are spawned",
                           EnumName(ballType), GetGameObject()->Name(), item.BallCount, MaxBallCount, MaxBallCount);
    }
    const int last = std::min(item.BallCount, MaxBallCount);
    engine::Random& random = engine::Random::Shared();
    while (true) {
        for (int i = 0; i < BatchSize; ++i) {
            engine::GameObject* go = engine::Instantiate(*item.Template);
            engine::Transform* t = go->GetTransform();
            RegionMgr* regions = RegionMgr::Find();
            t->SetPosition(regions ? regions->GetPos(ballType) : GetTransform()->Position());
            t->SetLocalScale(glm::vec3(1.0f) * _scale);
            float x = random.Range(0.0f, 360.0f);
            float y = random.Range(0.0f, 360.0f);
            float z = random.Range(0.0f, 360.0f);
            t->SetLocalEulerAngles({x, y, z});
            t->SetParent(GetTransform(), true);
            Ball* ball = go->GetComponent<Ball>();
            if (!ball) {
                engine::Log::Error("BallMgr: the ball template {} of {} carries no Ball", item.Template->Root()->Name(),
                                   GetGameObject()->Name());
                engine::Destroy(go);
                co_return;
            }
            engine::Ref<Ball> handle(ball);
            engine::Ref<BallMgr> roster(this);
            ball->RegisterRemoveAction([roster, handle] {
                if (BallMgr* r = roster.Get())
                    if (Ball* b = handle.Get()) r->RemoveBall(b);
            });
            _balls.push_back(handle);
            ++count;
            _originBallCache[ballType] = count;
            _curPlaneBallCache[ballType] = count;
            if (count > last) co_return;
        }
        co_await engine::WaitForSeconds{2.0 * engine::Time::DeltaTime()};
    }
}

bool BallMgr::CheckGameWin() {
    _plateBalls.clear();
    for (const BallDataItem& row : _ballDataItems) _curBallCache[row.BallType] = 0;
    const uint32_t regionMask = engine::LayerMask::GetMask({"Region"});
    for (const engine::Ref<Ball>& handle : _balls) {
        Ball* ball = handle.Get();
        if (!ball) continue;
        // The ray looks at the Region layer alone, so other balls lying beneath this one do not
        // block it.
        auto hit = engine::Physics::Raycast(ball->CenterPos(), {0.0f, -1.0f, 0.0f}, RegionProbeLength, regionMask);
        if (!hit || !hit->gameObject) continue;
        Region* region = hit->gameObject->GetComponent<Region>();
        if (!region || region->BallType() != ball->BallType()) continue;
        _curBallCache[ball->BallType()] += 1;
        _plateBalls.push_back(handle);
    }
    // Runs after the whole count, so PlaneShare is up to date for every kind even when the answer
    // is false. With a nominal count of 100, 40 balls pass, while 39 give 0.39 and fail; an empty
    // table passes.
    for (const BallDataItem& row : _ballDataItems)
        if (ShareOf(row) < CompletePercent) return false;
    return true;
}

// 0 of 0 gives NaN and 3 of 0 infinity; neither compares as below CompletePercent, but PlaneShare
// hands them on to its caller as they are.
float BallMgr::ShareOf(const BallDataItem& row) const {
    // A kind with no nominal count divides by zero: never below the share, so it never holds the win back.
    return static_cast<float>(CurBallCount(row.BallType)) / static_cast<float>(row.BallCount);
}

float BallMgr::PlaneShare(::BallType type) const {
    for (const BallDataItem& row : _ballDataItems)
        if (row.BallType == type) return ShareOf(row);
    return 0.0f;
}

void BallMgr::DisableAllBall() {
    for (const engine::Ref<Ball>& handle : _plateBalls)
        if (Ball* ball = handle.Get())
            if (engine::Rigidbody* rb = ball->Rigidbody()) rb->SetIsKinematic(true);
    // The balls left off their regions lie among the rain: held still once they rest, like the fill,
    // they do not keep the pieces landing on them awake and solved with a ball's care.
    for (Ball* ball : LooseBalls())
        if (engine::Rigidbody* rb = ball->Rigidbody()) rb->SetSettles(true);
}

std::vector<Ball*> BallMgr::LooseBalls() const {
    std::vector<Ball*> loose;
    for (const engine::Ref<Ball>& handle : _balls)
        if (Ball* ball = handle.Get();
            ball && std::none_of(_plateBalls.begin(), _plateBalls.end(), [ball](const auto& p) { return p.Get() == ball; }))
            loose.push_back(ball);
    return loose;
}

void BallMgr::Freez() {
    RegionMgr* regions = RegionMgr::Find();
    engine::Transform* board = regions ? regions->RotateTarget() : nullptr;
    if (!board) return;
    std::vector<engine::Transform*> riders;
    for (const engine::Ref<Ball>& handle : _plateBalls)
        if (Ball* ball = handle.Get()) riders.push_back(ball->GetTransform());
    engine::Transform::SetParentOfMany(riders, board, true);
    // The loose ones are let go, to fall when the board turns.
    for (Ball* ball : LooseBalls())
        if (engine::Rigidbody* rb = ball->Rigidbody()) rb->SetSettles(false);
}

void BallMgr::RemoveBall(Ball* ball) {
    if (!ball) return;
    const ::BallType kind = ball->BallType();
    _curPlaneBallCache[kind] -= 1;
    std::erase_if(_balls, [ball](const engine::Ref<Ball>& b) { return b.Get() == ball || !b; });
    engine::Destroy(ball->GetGameObject());
    const int half = static_cast<int>(static_cast<float>(_originBallCache[kind]) * 0.5f);
    if (_curPlaneBallCache[kind] > half) return;
    // The controller ignores the request once the level is won or already lost.
    if (GameFlow* game = GameFlow::Find()) game->ChangeState(GameState::LevelFail);
}
