#pragma once
#include "engine/core/Behaviour.h"
#include "game/flow/IStateMachine.h"

#include <memory>
#include <vector>

template <class T>
class StateMachine;

/// Owns and ticks the state machines of one scene object; their transitions run as its routines.
/// Initialize<T> is defined in StateMachine.h; include that to make machines.
class StateMachineRunner : public engine::Behaviour {
public:
    /// Makes a machine over T whose handlers are the owner's, and keeps it.
    template <class T>
    std::shared_ptr<StateMachine<T>> Initialize(engine::Behaviour* component);
    /// The same, then changes it to the start state.
    template <class T>
    std::shared_ptr<StateMachine<T>> Initialize(engine::Behaviour* component, T startState);

    /// Ticks every machine once: the current state's update handler of each enabled owner.
    void OnUpdate();

    /// While true the runner ticks its machines itself each frame; otherwise the owner calls OnUpdate.
    bool UseFrameUpdate() const { return _useFrameUpdate; }
    void SetUseFrameUpdate(bool useFrameUpdate) { _useFrameUpdate = useFrameUpdate; }

    /// Number of machines made on this runner.
    size_t MachineCount() const { return _stateMachineList.size(); }

protected:
    void Update() override;

private:
    std::vector<std::shared_ptr<IStateMachine>> _stateMachineList;
    bool _useFrameUpdate = true;
};
