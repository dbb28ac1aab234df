#include "game/resources/AutoDestroy.h"

#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"

GLUESORT_REGISTER_COMPONENT(AutoDestroy, engine::Behaviour);

void AutoDestroy::FixedUpdate() {
    if (_removing || !(GetTransform()->Position().y < FallOutHeight)) return;
    _removing = true;
    if (_removeAction) _removeAction();
    engine::Destroy(GetGameObject());
}
