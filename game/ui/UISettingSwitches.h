#pragma once
#include "engine/core/Object.h"

namespace engine {
class GameObject;
}

/// The settings button and the sound and vibration switches that the start and the level panel
/// both carry: the button folds the switches out and in, each switch picture stores its new
/// state and swaps itself for its opposite.
struct UISettingSwitches {
    bool _isOut = false;
    engine::Ref<engine::GameObject> _settingObj;
    engine::Ref<engine::GameObject> _soundOn;
    engine::Ref<engine::GameObject> _soundClose;
    engine::Ref<engine::GameObject> _shockOn;
    engine::Ref<engine::GameObject> _shockClose;

    /// Finds "Setting" and the four pictures under "Item" below the panel's content.
    void Find(const engine::GameObject* content);
    /// Hides the four pictures and marks the switches folded.
    void Fold();
    /// Flips between folded and unfolded; unfolded shows the picture of each stored state.
    void Toggle();
    void SoundOff();
    void SoundOn();
    void ShockOff();
    void ShockOn();
};
