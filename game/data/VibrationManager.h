#pragma once

/// The game's one entry point for buzzes; it honours the vibration switch.
class VibrationManager {
public:
    VibrationManager() = delete;
    /// Buzzes for num milliseconds when num is not 0 and the switch is on.
    static void Vibrate(int num);
};
