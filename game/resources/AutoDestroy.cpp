#include "game/resources/AutoDestroy.h"

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/TypeRegistry.h"

GLUESORT_REGISTER_COMPONENT(AutoDestroy, engine::Behaviour);

void AutoDestroy::FixedUpdate() {
    if (_removing || !(GetTransform()->Position().y < FallOutHeight)) return;
    _removing = true;
    // The callback may destroy this watcher, or its whole object, at once: it runs from a copy of
    // its own, and afterwards only the handle says whether there is an object left to remove.
    engine::Ref<engine::GameObject> object(GetGameObject());
    if (std::function<void()> remove = _removeAction) remove();
    if (engine::GameObject* go = object.Get()) engine::Destroy(go);
}
