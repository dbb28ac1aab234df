#pragma once
#include "game/flow/GameTypes.h"

namespace engine {
class Transform;
}

/// What the parts of a level may ask of the flow controller without knowing it. Panels, the roster
/// and the board ask; the controller alone decides whether and when the state changes, so how a
/// level starts and ends is read in one place.
class GameFlow {
public:
    /// The running controller, or null; never makes one (panels are also shown without a game).
    static GameFlow* Find() { return _find ? _find() : nullptr; }

    /// The machine's current state; None until the first state has been entered.
    virtual GameState CurGameState() const = 0;
    /// Asks for a state; the controller may refuse it (see its ChangeState).
    virtual void ChangeState(GameState gameState) = 0;
    /// Starts the level in play again as the fail panel's retry does; false when there is nothing to retry.
    virtual bool Restart() = 0;
    /// Anchor the success panel reads.
    virtual engine::Transform* Bottom() const = 0;

protected:
    using Finder = GameFlow* (*)();
    /// The controller's class installs its lookup once, at start-up.
    static bool SetFinder(Finder find) {
        _find = find;
        return true;
    }
    ~GameFlow() = default;

private:
    inline static Finder _find = nullptr;
};
