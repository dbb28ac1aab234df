#pragma once
#include "engine/core/Behaviour.h"

#include <functional>

/// Removes its object once it has fallen below the board, after telling its owner.
class AutoDestroy : public engine::Behaviour {
public:
    /// Height below which the object is removed (strictly below).
    static constexpr float FallOutHeight = -5.0f;

    /// Sets the callback run before the object is removed, replacing any earlier one.
    void Initi(std::function<void()> remove) { _removeAction = std::move(remove); }

protected:
    void FixedUpdate() override;

private:
    std::function<void()> _removeAction;
    // Destruction waits for the end of the frame, and a frame may hold several physics steps.
    bool _removing = false;
};
