#pragma once
#include <string>

/// The player's comfort options, each off unless the player turns it on (reduced motion also
/// follows the desktop's wish until the player chooses), stored in the settings store under keys
/// of their own so that the player data's keys are never touched.
class ComfortSettings {
public:
    ComfortSettings() = delete;

    inline static const std::string KeyHoldFree = "ComfortHoldFree";
    inline static const std::string KeyReducedMotion = "ComfortReducedMotion";
    inline static const std::string KeyLargeText = "ComfortLargeText";
    inline static const std::string KeyFrameCap = "ComfortFrameCap";

    /// How much larger texts and buttons are drawn with LargeText on.
    static constexpr float LargeScale = 1.25f;

    /// Tap to start collecting and tap again to drop (and tap to pour, tap to stop), in place of holding.
    static bool HoldFree();
    static void SetHoldFree(bool on);
    /// The win show's flight and turn behind a short fade.
    static bool ReducedMotion();
    static void SetReducedMotion(bool on);
    /// Panel texts and buttons at LargeScale.
    static bool LargeText();
    static void SetLargeText(bool on);
    /// Window frames a second at most: 0 (the display's rate), 60 or 30.
    static int FrameCap();
    static void SetFrameCap(int framesPerSecond);
    /// Hands the stored frame cap to the window host (at start-up and on a change).
    static void ApplyFrameCap();
};
