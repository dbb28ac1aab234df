#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeBuilderFwd.h"

/// One of the two glue bottles of the win show: it tips over to pour while the finger is down and
/// shows its stream only while tipped far enough.
class Bottle : public engine::Behaviour {
public:
    /// Tilt of a pouring bottle, in degrees.
    inline static float RotateAngle = 100.0f;
    /// Tilt beyond which the stream shows.
    static constexpr float FlowAngle = 60.0f;

    /// One tick: tilt towards the target, show or hide the stream, mirror the left bottle's tilt.
    void OnUpdate(bool isLeft);
    /// True: return upright; false: tip over to RotateAngle.
    void SetBottleState(bool isReset) { _isReset = isReset; }

    float CurAngle() const { return _curAngle; }
    bool IsReset() const { return _isReset; }
    engine::GameObject* FlowObj() const { return _flowObj ? _flowObj->GetGameObject() : nullptr; }
    engine::GameObject* EffectsSpread() const { return _effectsSpread.Get(); }

    static void Reflect(engine::TypeBuilder<Bottle>& b);

protected:
    void Awake() override;

private:
    engine::Ref<engine::Transform> _rotateTransform;
    engine::Ref<engine::Transform> _flowObj;
    engine::Ref<engine::Transform> _flowPos;
    engine::Ref<engine::GameObject> _effectsSpread;
    bool _isReset = true;
    float _curAngle = 0.0f;
};
