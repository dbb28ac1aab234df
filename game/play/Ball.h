#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/TypeBuilderFwd.h"
#include "game/flow/GameTypes.h"

#include <glm/vec3.hpp>

#include <functional>

namespace engine {
class Collider;
class Rigidbody;
}  // namespace engine

/// One ball of a kind: rolls on the board, flies into the bead when caught, hides there, and falls
/// again when the bead lets it go. It tells the roster when it has fallen off the board.
class Ball : public engine::Behaviour {
public:
    /// How fast a caught ball flies at the point above the bead, and how fast any ball may fall.
    static constexpr float FlySpeed = 10.0f;
    static constexpr float MaxFallSpeed = 5.0f;
    /// Height at which a caught ball counts as arrived, and below which a ball is off the board.
    static constexpr float HoldHeight = 2.0f;
    static constexpr float FallOutHeight = -2.0f;

    /// Starts the flight to the bead (once; a second call changes nothing).
    void Fly();
    /// Arrives: a caught ball is hidden in the bead; a free ball is not affected.
    void Stop();
    /// Becomes a free ball of its kind again, under the roster, where the bead has placed it.
    void Drop();
    /// Called once the ball has fallen below the board (the roster counts the loss and destroys it).
    void RegisterRemoveAction(std::function<void()> removeAction) { _removeAction = std::move(removeAction); }
    /// The point at t of the quadratic Bezier curve through p0, p1, p2.
    static glm::vec3 PathMove(const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& p2, float t);

    ::BallType BallType() const { return _ballType; }
    void SetBallType(::BallType type) { _ballType = type; }
    /// The ball's rigid body and collider, fetched on first use and kept.
    engine::Rigidbody* Rigidbody();
    engine::Collider* Colider();
    /// The ball's world position.
    glm::vec3 CenterPos() const;
    /// True while the ball is held in the bead: a flying ball that touches it stops as well.
    bool IsCanCheckColision() const { return _isCanCheckColision; }
    void SetIsCanCheckColision(bool on) { _isCanCheckColision = on; }
    /// Flying toward the bead / caught and not yet stopped.
    bool IsFly() const { return _isFly; }
    bool IsSet() const { return _isSet; }

    void OnCollisionEnter(const engine::Collision& collision) override;

    static void Reflect(engine::TypeBuilder<Ball>& b);

protected:
    void Start() override;
    void FixedUpdate() override;

private:
    /// The point above the bead that a caught ball flies at.
    static glm::vec3 TargetPoint();

    ::BallType _ballType = ::BallType::Left;
    glm::vec3 _flyDirVector3{0.0f};
    bool _isFly = false;
    bool _isSet = false;
    bool _isCanCheckColision = false;
    engine::Ref<engine::Rigidbody> _rd;
    engine::Ref<engine::Collider> _collider;
    std::function<void()> _removeAction;
};
