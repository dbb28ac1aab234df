#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/TypeBuilderFwd.h"

class UIManager;

/// Drives the effects scene: the logo, the background effect, the finger picture and, over and
/// over, every floating feedback effect, so that each can be looked at without playing.
class EffectsDemo : public engine::Behaviour {
public:
    engine::Ref<UIManager> Manager;
    /// Seconds between two rounds of effects.
    float Period = 2.5f;

    static void Reflect(engine::TypeBuilder<EffectsDemo>& b);

protected:
    void Start() override;

private:
    engine::Routine Play();
};
