#include "game/flow/StateMachineRunner.h"

#include "engine/core/Object.h"
#include "engine/core/TypeRegistry.h"
#include "game/flow/StateMapping.h"

GLUESORT_REGISTER_COMPONENT(StateMachineRunner, engine::Behaviour);

void StateMachineRunner::Update() {
    if (_useFrameUpdate) OnUpdate();
}

void StateMachineRunner::OnUpdate() {
    // By index with the count read anew: a machine made during the walk is ticked in the same walk.
    // An update handler may destroy this runner's object at once; the walk then stops.
    engine::Ref<StateMachineRunner> alive(this);
    for (size_t i = 0; i < _stateMachineList.size(); ++i) {
        std::shared_ptr<IStateMachine> fsm = _stateMachineList[i];
        engine::Behaviour* owner = fsm->Component();
        if (owner && owner->Enabled()) fsm->CurrentStateMap().Update();
        if (!alive) return;
    }
}
