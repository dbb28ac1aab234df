#pragma once
#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace engine {

struct Collision;
class Collider;

/// A component with an enabled switch that the frame loop calls each frame and each physics step.
class Behaviour : public Component {
public:
    /// The behaviour's own switch.
    bool Enabled() const { return _enabled; }
    void SetEnabled(bool enabled);
    /// Enabled and on an object active in the hierarchy.
    bool IsActiveAndEnabled() const;

    /// Starts a routine owned by this behaviour; it runs at once up to its first wait.
    /// Returns an empty handle (and logs) when the object is inactive.
    RoutineHandle StartRoutine(Routine routine);
    /// Stops one routine of this behaviour.
    void StopRoutine(const RoutineHandle& handle);
    /// Stops every routine of this behaviour.
    void StopAllRoutines();

    /// Contact callbacks, called after the physics step that found the contact.
    virtual void OnCollisionEnter(const Collision&) {}
    virtual void OnTriggerEnter(Collider&) {}

protected:
    /// Once, before the first Update or FixedUpdate.
    virtual void Start() {}
    /// Each frame.
    virtual void Update() {}
    /// Each physics step, before the step.
    virtual void FixedUpdate() {}
    /// Each frame, after every Update and the tweens.
    virtual void LateUpdate() {}

    bool EnabledSelf() const override { return _enabled; }

private:
    friend class GameObject;
    friend class Engine;
    friend class RoutineScheduler;
    bool _enabled = true;
    bool _started = false;
    bool _startQueued = false;
    int32_t _updateIndex = -1;   // slot in the engine's update list, -1 when not listed
    uint32_t _routineEpoch = 0;  // bumped on deactivation and destruction; older routines stop
};

}  // namespace engine
