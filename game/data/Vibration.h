#pragma once
#include <cstdint>
#include <vector>

/// The bridge to the phone's vibrator; every request is dropped on other platforms.
class Vibration {
public:
    Vibration() = delete;

    /// Buzzes for a number of milliseconds.
    static void Vibrate(int64_t milliseconds);
    /// Buzzes a pattern of off/on durations; repeat is the index to loop from, -1 for none.
    static void Vibrate(const std::vector<int64_t>& pattern, int repeat);
    /// The platform's default buzz.
    static void Vibrate();
    /// True when the phone has a vibrator.
    static bool HasVibrator();
    /// Stops a buzz in progress.
    static void Cancel();
    /// Preset patterns (nothing on Android).
    static void VibratePop();
    static void VibratePeek();
    static void VibrateNope();

private:
    static bool IsOnMobile();
};
