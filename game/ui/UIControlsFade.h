#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "game/flow/GameTypes.h"

#include <vector>

namespace engine {
class CanvasGroup;
}

/// On the level panel: its controls (the level label, the reference picture, the meter, the kind
/// buttons, the switches, restart and Aa) fade out when the win show starts, so that the flying
/// board is seen whole, and back in when the panel opens for the next level. The glue slider and
/// its tip stay: they belong to the show.
class UIControlsFade : public engine::Behaviour {
public:
    /// Seconds a fade takes.
    static constexpr float FadeSeconds = 0.3f;
    /// The states of the win show, from the win to the end of the turn.
    static bool InShow(GameState state);
    /// The controls' opacity now: 1 in play, 0 once the show has begun.
    float Alpha() const { return _alpha; }

protected:
    void Awake() override;
    void LateUpdate() override;

private:
    void Apply(bool inShow);

    std::vector<engine::Ref<engine::CanvasGroup>> _groups;
    float _alpha = 1.0f;
};
