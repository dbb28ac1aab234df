/*
 * Forwards buzz requests to the engine's vibrator after asking it for the platform on every call.
 * Off Android and iOS a request ends there without an error, so callers need no platform check of
 * their own.
 */
#include "game/data/Vibration.h"

#include "engine/platform/Vibrator.h"

bool Vibration::IsOnMobile() {
    engine::PlatformKind p = engine::Vibrator().Platform();
    return p == engine::PlatformKind::Android || p == engine::PlatformKind::IOS;
}

void Vibration::Vibrate(int64_t milliseconds) {
    if (IsOnMobile()) engine::Vibrator().Vibrate(milliseconds);
}

void Vibration::Vibrate(const std::vector<int64_t>& pattern, int repeat) {
    // With pattern {0, 100, 50, 100} and repeat -1 the phone buzzes 100 ms, rests 50 and buzzes
    // 100 once more.
    if (IsOnMobile()) engine::Vibrator().Vibrate(pattern, repeat);
}

void Vibration::Vibrate() {
    if (IsOnMobile()) engine::Vibrator().Vibrate();
}

bool Vibration::HasVibrator() { return IsOnMobile() && engine::Vibrator().HasVibrator(); }

void Vibration::Cancel() {
    if (IsOnMobile()) engine::Vibrator().Cancel();
}

// The presets exist only on iPhones; Android's bridge ignores them.
void Vibration::VibratePop() {
    if (IsOnMobile()) engine::Vibrator().VibratePreset(engine::VibrationPreset::Pop);
}

void Vibration::VibratePeek() {
    if (IsOnMobile()) engine::Vibrator().VibratePreset(engine::VibrationPreset::Peek);
}

void Vibration::VibrateNope() {
    if (IsOnMobile()) engine::Vibrator().VibratePreset(engine::VibrationPreset::Nope);
}
