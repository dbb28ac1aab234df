/*
 * Folds the sound and vibration pictures in and out and stores the state a picture stands for when
 * it is switched. Find has to run first, because the other methods work on the references it
 * fills, and Fold then sets the hidden starting state. The settings themselves live in
 * GameDataAdapter; only the folded flag is kept here.
 */
#include "game/ui/UISettingSwitches.h"

#include "game/data/GameDataAdapter.h"
#include "game/helpers/HelperFunc.h"

#include "engine/core/GameObject.h"

namespace {
void Show(const engine::Ref<engine::GameObject>& go, bool on) {
    if (engine::GameObject* g = go.Get()) g->SetActive(on);
}
}  // namespace

void UISettingSwitches::Find(const engine::GameObject* content) {
    _settingObj = HelperFunc::FindGo(content, "Setting");
    _soundOn = HelperFunc::FindGo(content, "Item/SoundOnIcon");
    _soundClose = HelperFunc::FindGo(content, "Item/SoundCloseIcon");
    _shockOn = HelperFunc::FindGo(content, "Item/ShockOnIcon");
    _shockClose = HelperFunc::FindGo(content, "Item/ShockCloseIcon");
}

void UISettingSwitches::Fold() {
    for (auto* picture : {&_soundOn, &_soundClose, &_shockOn, &_shockClose}) Show(*picture, false);
    _isOut = false;
}

void UISettingSwitches::Toggle() {
    _isOut = !_isOut;
    if (!_isOut) {
        for (auto* picture : {&_soundOn, &_soundClose, &_shockOn, &_shockClose}) Show(*picture, false);
        return;
    }
    // One picture of each pair is switched on and its opposite is left alone, which relies on all
    // four having been hidden by Fold or by the branch above.
    Show(GameDataAdapter::IsSound() ? _soundOn : _soundClose, true);
    Show(GameDataAdapter::IsShock() ? _shockOn : _shockClose, true);
}

// Stores the state first, then swaps the pictures without looking at _isOut, so it is meant for
// unfolded switches.
void UISettingSwitches::SoundOff() {
    GameDataAdapter::SetSoundState(0);
    Show(_soundOn, false);
    Show(_soundClose, true);
}

void UISettingSwitches::SoundOn() {
    GameDataAdapter::SetSoundState(1);
    Show(_soundOn, true);
    Show(_soundClose, false);
}

void UISettingSwitches::ShockOff() {
    GameDataAdapter::SetShockState(0);
    Show(_shockOn, false);
    Show(_shockClose, true);
}

void UISettingSwitches::ShockOn() {
    GameDataAdapter::SetShockState(1);
    Show(_shockOn, true);
    Show(_shockClose, false);
}
