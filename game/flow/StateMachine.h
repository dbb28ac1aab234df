#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/Signal.h"
#include "game/flow/EnumTraits.h"
#include "game/flow/FSMAttribute.h"
#include "game/flow/FSMHandlerTable.h"
#include "game/flow/IStateMachine.h"
#include "game/flow/StateMachineRunner.h"
#include "game/flow/StateMapping.h"

#include <cassert>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

/// A state machine over the values of enumeration T whose handlers are tagged methods of its owner.
/// Enter and exit handlers may be routines; a change then runs as a transition spread over frames.
template <class T>
class StateMachine : public IStateMachine, public std::enable_shared_from_this<StateMachine<T>> {
    static_assert(std::is_enum_v<T>, "a state machine runs over an enumeration");
    static_assert(NamedEnum<T>, "the enumeration needs an EnumTraits declaration with its names");

public:
    /// Binds the owner's tagged handlers to one record per value of T; throws std::invalid_argument
    /// for an enumeration without values or a handler that has the wrong shape for its action.
    StateMachine(StateMachineRunner* runner, engine::Behaviour* component);

    /// A machine on the runner of the owner's object (adding a runner when there is none).
    static std::shared_ptr<StateMachine<T>> Initialize(engine::Behaviour* component);
    /// The same, then changed to the start state.
    static std::shared_ptr<StateMachine<T>> Initialize(engine::Behaviour* component, T startState);

    /// Requests a change of state; throws std::runtime_error for a value outside the state table.
    void ChangeState(T newState);

    /// The current state (the enumeration's zero value before the first change).
    T State() const { return ValueOf(_currentStateMap); }
    /// The state left by the last change (the zero value when there is none).
    T LastState() const { return ValueOf(_lastState); }
    StateMapping& CurrentStateMap() const override { return *_currentStateMap; }
    engine::Behaviour* Component() const override { return _component.Get(); }

    /// Raised with the new state after it has been entered.
    engine::Signal<T> Changed;

private:
    static T ValueOf(const StateMapping* m) {
        if (!m || !m->State.has_value()) return T{};
        return std::any_cast<T>(m->State);
    }
    void Bind(StateMapping& mapping, const FSMHandler& handler, FSMActionName action, engine::Behaviour& owner);
    engine::RoutineHandle StartOnRunner(engine::Routine routine);
    engine::RoutineHandle StartOnOwner(engine::Routine routine);
    engine::Routine ChangeToNewStateRoutine(StateMapping* newState);
    engine::Routine WaitForPreviousTransition(StateMapping* next);

    engine::Ref<StateMachineRunner> _engine;
    engine::Ref<engine::Behaviour> _component;
    std::map<T, StateMapping> _stateLookup;
    bool _hasStateLookup = false;
    engine::RoutineHandle _currentTransition;
    StateMapping* _destinationState = nullptr;
    std::optional<engine::RoutineHandle> _enterRoutine;
    std::optional<engine::RoutineHandle> _exitRoutine;
    bool _isInTransition = false;
    StateMapping* _lastState = nullptr;
    std::optional<engine::RoutineHandle> _queuedChange;
    std::unique_ptr<StateMapping> _startMapping;
    StateMapping* _currentStateMap = nullptr;
};

// ---- runner ---------------------------------------------------------------------------------

template <class T>
std::shared_ptr<StateMachine<T>> StateMachineRunner::Initialize(engine::Behaviour* component) {
    auto fsm = std::make_shared<StateMachine<T>>(this, component);
    _stateMachineList.push_back(fsm);
    return fsm;
}

template <class T>
std::shared_ptr<StateMachine<T>> StateMachineRunner::Initialize(engine::Behaviour* component, T startState) {
    auto fsm = Initialize<T>(component);
    fsm->ChangeState(startState);
    return fsm;
}

// ---- machine --------------------------------------------------------------------------------

template <class T>
StateMachine<T>::StateMachine(StateMachineRunner* runner, engine::Behaviour* component)
    : _engine(runner), _component(component) {
    assert(component && "a state machine needs an owner");
    std::vector<T> values = EnumValues<T>();
    if (values.empty()) throw std::invalid_argument("Enum provided to Initialize must have at least 1 visible definition");
    for (T v : values) _stateLookup.emplace(v, StateMapping(v));
    _hasStateLookup = true;

    // The owner's own handlers first, then those its direct base declares; classes further up are not asked.
    std::vector<const FSMHandler*> candidates;
    const FSMHandlerRegistry& registry = FSMHandlerRegistry::Instance();
    std::type_index own = typeid(*component);
    if (const FSMHandlerTableInfo* t = registry.Find(own))
        for (const FSMHandler& h : t->Handlers) candidates.push_back(&h);
    if (auto base = registry.BaseOf(own))
        if (const FSMHandlerTableInfo* t = registry.Find(*base))
            for (const FSMHandler& h : t->Handlers) candidates.push_back(&h);

    for (const FSMHandler* h : candidates) {
        if (h->Tags.size() != 1) continue;
        const FSMAttribute& tag = h->Tags.front();
        T value;
        if (!EnumTryParse<T>(tag.EnumValue, value)) continue;
        auto it = _stateLookup.find(value);
        if (it == _stateLookup.end()) continue;
        Bind(it->second, *h, tag.ActionName, *component);
    }

    _startMapping = std::make_unique<StateMapping>();
    _currentStateMap = _startMapping.get();
}

template <class T>
void StateMachine<T>::Bind(StateMapping& m, const FSMHandler& h, FSMActionName action, engine::Behaviour& owner) {
    auto fail = [&h] { throw std::invalid_argument("Unabled to create delegate for method called " + h.Name); };
    const bool routine = h.Shape == FSMHandlerShape::Routine;
    const bool call = h.Shape == FSMHandlerShape::Call;
    switch (action) {
        case FSMActionName::Enter:
            if (routine) {
                m.HasEnterRoutine = true;
                m.EnterRoutine = h.MakeRoutine(owner);
            } else {
                if (!call) fail();
                m.HasEnterRoutine = false;
                m.EnterCall = h.MakeCall(owner);
            }
            break;
        case FSMActionName::Exit:
            if (routine) {
                m.HasExitRoutine = true;
                m.ExitRoutine = h.MakeRoutine(owner);
            } else {
                if (!call) fail();
                m.HasExitRoutine = false;
                m.ExitCall = h.MakeCall(owner);
            }
            break;
        case FSMActionName::Finally:
            if (!call) fail();
            m.Finally = h.MakeCall(owner);
            break;
        case FSMActionName::Update:
            if (!call) fail();
            m.Update = h.MakeCall(owner);
            break;
    }
}

template <class T>
std::shared_ptr<StateMachine<T>> StateMachine<T>::Initialize(engine::Behaviour* component) {
    assert(component && "a state machine needs an owner");
    auto* runner = component->GetComponent<StateMachineRunner>();
    if (!runner) runner = component->GetGameObject()->template AddComponent<StateMachineRunner>();
    return runner->template Initialize<T>(component);
}

template <class T>
std::shared_ptr<StateMachine<T>> StateMachine<T>::Initialize(engine::Behaviour* component, T startState) {
    assert(component && "a state machine needs an owner");
    auto* runner = component->GetComponent<StateMachineRunner>();
    if (!runner) runner = component->GetGameObject()->template AddComponent<StateMachineRunner>();
    return runner->template Initialize<T>(component, startState);
}

template <class T>
void StateMachine<T>::ChangeState(T newState) {
    if (!_hasStateLookup)
        throw std::runtime_error("States have not been configured, please call initialized before trying to set state");
    auto it = _stateLookup.find(newState);
    if (it == _stateLookup.end())
        throw std::runtime_error(
            "No state with the name " + EnumName(newState) +
            " can be found. Please make sure you are called the correct type the statemachine was initialized with");
    // A handler may destroy the runner, and with it the last owner of this machine.
    auto keepAlive = this->weak_from_this().lock();

    StateMapping* next = &it->second;
    if (next == _currentStateMap) return;

    if (_queuedChange) {
        if (StateMachineRunner* runner = _engine.Get()) runner->StopRoutine(*_queuedChange);
        _queuedChange.reset();
    }

    if (_isInTransition) {
        if (_exitRoutine) {
            // The transition under way enters this state instead of its first target.
            _destinationState = next;
            return;
        }
        if (_enterRoutine) {
            _queuedChange = StartOnRunner(WaitForPreviousTransition(next));
            return;
        }
    }

    if (_currentStateMap->HasExitRoutine || next->HasEnterRoutine) {
        _isInTransition = true;
        _currentTransition = StartOnRunner(ChangeToNewStateRoutine(next));
        return;
    }

    _currentStateMap->ExitCall();
    _currentStateMap->Finally();
    _lastState = _currentStateMap;
    _currentStateMap = next;
    next->EnterCall();
    Changed.Emit(newState);
    _isInTransition = false;
}

template <class T>
engine::RoutineHandle StateMachine<T>::StartOnRunner(engine::Routine routine) {
    if (StateMachineRunner* runner = _engine.Get()) return runner->StartRoutine(std::move(routine));
    return {};
}

template <class T>
engine::RoutineHandle StateMachine<T>::StartOnOwner(engine::Routine routine) {
    // The owner's routine runs on the owner, so it can never resume after the owner is gone.
    if (engine::Behaviour* owner = _component.Get()) return owner->StartRoutine(std::move(routine));
    return {};
}

template <class T>
engine::Routine StateMachine<T>::ChangeToNewStateRoutine(StateMapping* newState) {
    // The transition resumes from the scheduler, where no caller holds the machine: a handler or a
    // listener of Changed may destroy the runner, and with it the last owner of this machine.
    auto keepAlive = this->weak_from_this().lock();
    _destinationState = newState;

    if (_currentStateMap->HasExitRoutine) {
        // Marked before the start: a request made while the routine runs its first part is redirected too.
        _exitRoutine.emplace();
        engine::RoutineHandle exit = StartOnOwner(_currentStateMap->ExitRoutine());
        _exitRoutine = exit;
        co_await exit;
        _exitRoutine.reset();
    } else {
        _currentStateMap->ExitCall();
    }
    _currentStateMap->Finally();

    _lastState = _currentStateMap;
    _currentStateMap = _destinationState;

    if (_currentStateMap->HasEnterRoutine) {
        _enterRoutine.emplace();
        engine::RoutineHandle enter = StartOnOwner(_currentStateMap->EnterRoutine());
        _enterRoutine = enter;
        co_await enter;
        _enterRoutine.reset();
    } else {
        _currentStateMap->EnterCall();
    }

    Changed.Emit(State());
    _isInTransition = false;
}

template <class T>
engine::Routine StateMachine<T>::WaitForPreviousTransition(StateMapping* next) {
    while (_isInTransition) co_await engine::NextFrame{};
    ChangeState(std::any_cast<T>(next->State));
}
