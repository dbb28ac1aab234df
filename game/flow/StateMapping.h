#pragma once
#include "engine/core/Routine.h"

#include <any>
#include <functional>
#include <type_traits>
#include <utility>

/// The handlers bound to one state; every slot starts as a handler that does nothing.
class StateMapping {
public:
    /// The starting record, which belongs to no state.
    StateMapping() = default;
    /// A record for a state; the value is kept boxed.
    template <class V, class = std::enable_if_t<!std::is_same_v<std::decay_t<V>, StateMapping>>>
    explicit StateMapping(V state) : State(std::move(state)) {}

    /// The state this record belongs to; empty for the starting record.
    std::any State;

    bool HasEnterRoutine = false;
    std::function<void()> EnterCall = DoNothing;
    std::function<engine::Routine()> EnterRoutine = EndAtOnce;

    bool HasExitRoutine = false;
    std::function<void()> ExitCall = DoNothing;
    std::function<engine::Routine()> ExitRoutine = EndAtOnce;

    std::function<void()> Finally = DoNothing;
    std::function<void()> Update = DoNothing;

    /// The handler of every empty slot.
    static void DoNothing();
    /// The routine of every empty routine slot: it ends at once.
    static engine::Routine EndAtOnce();
};
