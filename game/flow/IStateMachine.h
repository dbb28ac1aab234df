#pragma once

namespace engine {
class Behaviour;
}
class StateMapping;

/// What the runner needs of a machine, whatever its enumeration.
class IStateMachine {
public:
    virtual ~IStateMachine() = default;
    /// The owner whose handlers were bound (null once it is destroyed).
    virtual engine::Behaviour* Component() const = 0;
    /// The current record (never null once the machine is made).
    virtual StateMapping& CurrentStateMap() const = 0;
};
