#pragma once
#include "engine/platform/SystemInfo.h"

#include <cstdint>
#include <vector>

namespace engine {

/// The short haptic patterns some phones offer besides timed buzzes.
enum class VibrationPreset { Pop, Peek, Nope };

/// The device's vibrator as the platform offers it. Phone builds install their own bridge;
/// the default one answers for a desktop, where there is nothing to vibrate.
class VibratorBridge {
public:
    virtual ~VibratorBridge() = default;
    /// The platform the bridge speaks for.
    virtual PlatformKind Platform() const { return SystemInfo::Platform(); }
    /// Buzzes for a number of milliseconds; returns at once.
    virtual void Vibrate(int64_t /*milliseconds*/) {}
    /// Buzzes a pattern of off/on durations in milliseconds; repeat is the index to loop from, -1 for none.
    virtual void Vibrate(const std::vector<int64_t>& /*pattern*/, int /*repeat*/) {}
    /// The platform's default buzz.
    virtual void Vibrate() {}
    /// One of the preset patterns.
    virtual void VibratePreset(VibrationPreset /*preset*/) {}
    /// True when the device has a vibrator.
    virtual bool HasVibrator() const { return false; }
    /// Stops a buzz in progress.
    virtual void Cancel() {}
};

/// The bridge in use: the installed one, else the desktop default.
VibratorBridge& Vibrator();
/// Installs a bridge (the caller keeps ownership); null goes back to the default.
void SetVibrator(VibratorBridge* bridge);

}  // namespace engine
