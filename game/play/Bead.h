#pragma once
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/TypeBuilderFwd.h"
#include "game/flow/EventManager.h"
#include "game/flow/GameEvents.h"
#include "game/flow/GameTypes.h"
#include "game/flow/Singleton.h"
#include "game/play/InputCtrl.h"

#include <glm/vec3.hpp>

#include <memory>
#include <string>
#include <vector>

namespace engine {
class GameObject;
class Material;
class SpriteRenderer;
class Transform;
}  // namespace engine
class Ball;

/// The player's collector: follows the finger over the board, sucks up balls of its current kind
/// from below while the finger is down, and lets them fall again, a batch per physics step, on release.
class Bead : public Singleton<Bead>, public Tool::IEventListener<UISwitchColor> {
public:
    /// Radius and reach of the downward sphere casts, and casts per physics step.
    static constexpr float CastRadius = 0.2f;
    static constexpr float CastLength = 100.0f;
    static constexpr int CastsPerStep = 3;
    /// Balls let go per physics step after a release.
    static constexpr int DropPerStep = 20;
    /// The bead moves more than 0 and at most this many units per pixel of drag; the levels use 0.0085.
    static constexpr float MaxMoveSpeed = 1.0f;
    /// Height above the bead at which a released ball is let go.
    static constexpr float DropHeight = 1.6f;
    /// Room between the centres of balls let go together, in ball diameters.
    static constexpr float DropSpacing = 1.05f;
    /// Held balls at which the suction stream is at full length.
    static constexpr float FullStreamBalls = 200.0f;

    /// The kind being collected; setting it also picks the physics layer the casts look at.
    BallType CurBallType() const { return _ballType; }
    void SetCurBallType(BallType type);
    /// The level panel switched the kind: collect it and show its colour.
    void OnEvent(UISwitchColor eventType) override;

    /// Press, drag (screen offset in pixels since the last frame) and release, from the drag tracker.
    void OnClickEnter(const glm::vec3& pos);
    void OnClickStay(const glm::vec3& offset);
    void OnClickUp();
    /// One physics step of collecting (only while the finger is down).
    void BallUpdate();

    /// The drag tracker (made before the first frame; null until then).
    const InputCtrl* GetInputCtrl() const { return _inputCtrl.get(); }
    /// Balls caught since the last complete drop, flying or held, in catch order.
    const std::vector<engine::Ref<Ball>>& HeldBalls() const { return _balls; }
    /// Balls caught since the bead started, dropped ones too: a catch and its drop can fall in one frame.
    int Catches() const { return _catches; }
    /// World units the bead moves per screen pixel of drag (along z, 1.2 times that).
    float MoveSpeed() const { return _moveSpeed; }
    /// The physics layer name the casts look at.
    const std::string& CheckString() const { return _checkString; }

    static void Reflect(engine::TypeBuilder<Bead>& b);

protected:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void FixedUpdate() override;

private:
    void SetColor();
    void SetEffectState(bool isClick);
    void SetParticlesActive(bool active);
    void ClampPos();
    /// p with x and z inside the corners; a coordinate that cannot be placed keeps fallback's.
    glm::vec3 Clamped(glm::vec3 p, const glm::vec3& fallback) const;
    engine::Routine DropBalls();

    float _moveSpeed = 0.01f;
    engine::Ref<engine::SpriteRenderer> _borderSprite;
    std::shared_ptr<engine::Material> _topMaterial;
    engine::Ref<engine::Transform> _leftBottomTransform;
    engine::Ref<engine::Transform> _rightUpTransform;
    engine::Ref<engine::GameObject> _normalEffect;
    engine::Ref<engine::GameObject> _clickEffect;
    engine::Ref<engine::GameObject> _particle1;
    engine::Ref<engine::GameObject> _particle2;
    std::unique_ptr<InputCtrl> _inputCtrl;
    std::vector<engine::Ref<Ball>> _balls;
    BallType _ballType = BallType::Left;
    std::string _checkString = "LeftBall";
    engine::RoutineHandle _dropRoutine;
    int _catches = 0;
};
