#pragma once
#include "engine/core/EngineConstants.h"

#include <cstdint>

namespace engine {

/// The clocks of the running engine. All values are those of the current frame.
struct TimeState {
    double time = 0.0;          // scaled time since start
    double unscaledTime = 0.0;  // real frame times added up (not capped, not scaled)
    double realtimeSinceStartup = 0.0;
    double fixedTime = 0.0;  // scaled time at the current physics step
    float deltaTime = 0.0f;  // scaled, capped
    float unscaledDeltaTime = 0.0f;
    float fixedDeltaTime = kDefaultFixedStep;
    float timeScale = 1.0f;
    float maximumDeltaTime = 1.0f / 3.0f;
    double accumulator = 0.0;  // scaled time not yet consumed by physics steps
    uint64_t frameCount = 0;
    uint64_t fixedStepCount = 0;
    bool inFixedStep = false;
};

/// Read and set the current engine's clocks.
class Time {
public:
    /// Scaled, capped frame time; inside FixedUpdate, the fixed step.
    static float DeltaTime();
    /// Frame time as the host measured it.
    static float UnscaledDeltaTime();
    /// The physics step (kDefaultFixedStep unless set).
    static float FixedDeltaTime();
    /// Sets the physics step: kMinFixedStep to kMaxFixedStep; any other is an error and changes nothing.
    static void SetFixedDeltaTime(float step);
    /// Scale of game time; 0 stops scaled time and physics.
    static float TimeScale();
    static void SetTimeScale(float scale);
    /// Scaled time since start-up (at the current physics step inside FixedUpdate).
    static double TimeSinceStart();
    /// Unscaled time since start-up.
    static double UnscaledTime();
    /// Wall-clock seconds since the engine started (real, even headless).
    static double RealtimeSinceStartup();
    /// Frames run so far; the first frame is 1.
    static uint64_t FrameCount();
    /// Cap on one frame's scaled time (default 0.333 s).
    static float MaximumDeltaTime();
    static void SetMaximumDeltaTime(float cap);
};

}  // namespace engine
