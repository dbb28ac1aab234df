#pragma once
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/TypeBuilderFwd.h"
#include "game/flow/GameTypes.h"
#include "game/flow/Singleton.h"

#include <map>
#include <memory>
#include <vector>

namespace engine {
class Template;
}
class Ball;

/// One row of the level's ball table: which template to clone for a kind and how many balls the
/// level nominally has of it.
struct BallDataItem {
    std::shared_ptr<engine::Template> Template;
    ::BallType BallType = ::BallType::Left;
    int BallCount = 0;

    static void Reflect(engine::TypeBuilder<BallDataItem>& b);
};

/// The balls of the level being played: spawns them, counts them for the win and fail rules, and
/// after a win holds still and hands to the board those lying on their own region.
class BallMgr : public Singleton<BallMgr> {
public:
    /// Share of a kind that must lie on its own region to win.
    static constexpr float CompletePercent = 0.4f;
    /// Balls spawned per batch, one batch every two frames.
    static constexpr int BatchSize = 10;
    /// How far below a ball the win test looks for its region.
    static constexpr float RegionProbeLength = 0.5f;
    /// The most balls of one kind a level can hold; the largest level has 40.
    static constexpr int MaxBallCount = 500;
    /// A ball's scale is above 0 and at most this; the levels use 0.25.
    static constexpr float MaxScale = 4.0f;

    /// Resets the counts and starts spawning every kind of the table.
    void Initi();
    /// True when every kind has at least CompletePercent of its nominal count on its own region.
    bool CheckGameWin();
    /// The balls found on their region at the last win test stop moving (their bodies turn kinematic);
    /// the others are held still once they rest (Rigidbody::SetSettles).
    void DisableAllBall();
    /// The balls found on their region at the last win test move and turn with the board from now on;
    /// the others are let go.
    void Freez();
    /// A ball fell off the board: count the loss, destroy it, and fail the level at half the kind.
    void RemoveBall(Ball* ball);
    /// Spawns the balls of one kind, a batch at a time.
    engine::Routine SpawnBall(::BallType ballType);

    /// Every ball in play in spawn order, and those found on their region at the last win test.
    const std::vector<engine::Ref<Ball>>& Balls() const { return _balls; }
    const std::vector<engine::Ref<Ball>>& PlateBalls() const { return _plateBalls; }
    /// Spawned so far, still in play, and on their region at the last win test (0 for a kind not in the table).
    int OriginCount(::BallType type) const { return CountOf(_originBallCache, type); }
    int CurPlaneCount(::BallType type) const { return CountOf(_curPlaneBallCache, type); }
    int CurBallCount(::BallType type) const { return CountOf(_curBallCache, type); }
    /// The share of a kind's nominal count found on its own region at the last win test: what the
    /// win test holds against CompletePercent (0 for a kind not in the table).
    float PlaneShare(::BallType type) const;
    /// The ball table (scene data) and the uniform scale of spawned balls.
    const std::vector<BallDataItem>& BallDataItems() const { return _ballDataItems; }
    void SetBallDataItems(std::vector<BallDataItem> items) { _ballDataItems = std::move(items); }
    float Scale() const { return _scale; }
    void SetScale(float scale) { _scale = scale; }

    static void Reflect(engine::TypeBuilder<BallMgr>& b);

private:
    static int CountOf(const std::map<::BallType, int>& counts, ::BallType type);
    float ShareOf(const BallDataItem& row) const;
    /// The live balls that were not on their region at the last win test.
    std::vector<Ball*> LooseBalls() const;

    std::vector<BallDataItem> _ballDataItems;
    float _scale = 1.0f;
    std::map<::BallType, BallDataItem> _cache;
    std::vector<::BallType> _kindOrder;  // kinds in the order the table added them
    std::map<::BallType, int> _originBallCache;
    std::map<::BallType, int> _curPlaneBallCache;
    std::map<::BallType, int> _curBallCache;
    std::vector<engine::Ref<Ball>> _balls;
    std::vector<engine::Ref<Ball>> _plateBalls;
};
