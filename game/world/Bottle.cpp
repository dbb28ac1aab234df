/*
 * Tilts a bottle towards its pouring angle or back upright, and shows the stream while the tilt is
 * steep enough. Nothing here runs by itself after Awake: the owner has to call OnUpdate each
 * frame.
 */
#include "game/world/Bottle.h"

#include "engine/core/TypeRegistry.h"

#include "game/helpers/HelperFunc.h"

#include "engine/core/MathUtil.h"
#include "engine/core/Time.h"

GLUESORT_REGISTER_COMPONENT(Bottle, engine::Behaviour);

void Bottle::Reflect(engine::TypeBuilder<Bottle>& b) {
    b.Field("_rotateTransform", &Bottle::_rotateTransform)
        .Field("_flowObj", &Bottle::_flowObj)
        .Field("_flowPos", &Bottle::_flowPos);
}

void Bottle::Awake() {
    if (engine::Transform* flow = _flowObj.Get()) {
        flow->GetGameObject()->SetActive(false);
        _effectsSpread = HelperFunc::FindGo(flow, "Effects_Spread");
    }
}

void Bottle::OnUpdate(bool isLeft) {
    const float target = _isReset ? 0.0f : RotateAngle;
    // Closes a share of the remaining angle per call, so the motion starts fast and settles
    // slowly: at 0.02 s the share is 0.04, or 1.2 of 30 degrees left.
    _curAngle = engine::math::LerpAngle(_curAngle, target, 2.0f * engine::Time::DeltaTime());

    if (engine::Transform* flow = _flowObj.Get()) {
        engine::GameObject* stream = flow->GetGameObject();
        const bool pouring = _curAngle > FlowAngle;
        if (stream->ActiveSelf() != pouring) stream->SetActive(pouring);
    }
    if (engine::GameObject* splash = _effectsSpread.Get()) {
        engine::Transform* t = splash->GetTransform();
        glm::vec3 p = t->Position();
        // The splash keeps its x and z but is held at height 0.2, however high the stream hangs.
        t->SetPosition({p.x, 0.2f, p.z});
    }
    if (_flowObj && _flowPos) _flowObj->SetPosition(_flowPos->Position());
    // The side only flips the sign here; _curAngle itself is side-neutral, so the FlowAngle test
    // serves both.
    if (engine::Transform* tip = _rotateTransform.Get())
        tip->SetLocalEulerAngles({0.0f, 0.0f, isLeft ? -_curAngle : _curAngle});
}
