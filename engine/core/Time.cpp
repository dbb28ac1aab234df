#include "engine/core/Time.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine {

namespace {
TimeState& T() { return Engine::Current().Clock(); }
}  // namespace

float Time::DeltaTime() { return T().inFixedStep ? T().fixedDeltaTime : T().deltaTime; }
float Time::UnscaledDeltaTime() { return T().unscaledDeltaTime; }
float Time::FixedDeltaTime() { return T().fixedDeltaTime; }
void Time::SetFixedDeltaTime(float step) {
    if (step >= kMinFixedStep && step <= kMaxFixedStep) T().fixedDeltaTime = step;
    else
        Log::Error("Time: a physics step of {} s is outside {} to {} s; the step stays {} s", step, kMinFixedStep,
                   kMaxFixedStep, T().fixedDeltaTime);
}
float Time::TimeScale() { return T().timeScale; }
void Time::SetTimeScale(float scale) { T().timeScale = scale < 0.0f ? 0.0f : scale; }
double Time::TimeSinceStart() { return T().inFixedStep ? T().fixedTime : T().time; }
double Time::UnscaledTime() { return T().unscaledTime; }
double Time::RealtimeSinceStartup() { return T().realtimeSinceStartup; }
uint64_t Time::FrameCount() { return T().frameCount; }
float Time::MaximumDeltaTime() { return T().maximumDeltaTime; }
void Time::SetMaximumDeltaTime(float cap) {
    if (cap > 0.0f) T().maximumDeltaTime = cap;
}

}  // namespace engine
