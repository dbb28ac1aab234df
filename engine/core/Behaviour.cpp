#include "engine/core/Behaviour.h"
#include "engine/core/TypeRegistry.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {

GLUESORT_REGISTER_COMPONENT(Behaviour, Component);

void Behaviour::SetEnabled(bool enabled) {
    if (_enabled == enabled) return;
    _enabled = enabled;
    GameObject* go = GetGameObject();
    if (!go || !go->ActiveInHierarchy() || !IsAwake() || _destroyed) return;
    if (enabled) go->ActivateComponent(*this);
    else go->DeactivateComponent(*this);
}

bool Behaviour::IsActiveAndEnabled() const {
    return _enabled && !_destroyed && GetGameObject() && GetGameObject()->ActiveInHierarchy();
}

RoutineHandle Behaviour::StartRoutine(Routine routine) {
    if (!GetGameObject() || !GetGameObject()->ActiveInHierarchy() || _destroyed) {
        Log::Error("Routine couldn't be started because the game object '{}' is inactive", Name());
        return {};
    }
    return Engine::Current().Routines().Start(*this, std::move(routine));
}

void Behaviour::StopRoutine(const RoutineHandle& handle) {
    if (Engine* e = Engine::CurrentOrNull()) e->Routines().Stop(handle);
}

void Behaviour::StopAllRoutines() { ++_routineEpoch; }

}  // namespace engine
