/*
 * Records the camera's world position on waking, so that a pull-back along the view can be undone.
 */
#include "game/world/CameraMgr.h"

#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/tween/Tween.h"

GLUESORT_REGISTER_COMPONENT(CameraMgr, engine::Behaviour);

void CameraMgr::Awake() { _cameraOriginPos = GetTransform()->Position(); }

void CameraMgr::FadeIn(float distance, float duration) {
    engine::Transform* t = GetTransform();
    // The end point is fixed at the call; later turns don't bend the move.
    glm::vec3 end = t->Position() - t->Forward() * distance;
    engine::Tween::Move(t, end, duration).SetEase(engine::Ease::Linear);
}

void CameraMgr::ResetPos() { GetTransform()->SetPosition(_cameraOriginPos); }
