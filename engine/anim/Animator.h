#pragma once
#include "engine/anim/AnimatorController.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/TypeRegistry.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Graphic;
class SpriteRenderer;
class Transform;

/// What a layer of an animator is playing.
struct AnimatorStateInfo {
    int32_t fullPathHash = 0;   ///< hash of "<layer>.<state>"
    int32_t shortNameHash = 0;  ///< hash of the state's name
    float normalizedTime = 0;   ///< time in the state divided by its clip's length (beyond 1 when looping)
    float length = 0;           ///< the clip's length in seconds (1 for a state without a clip)
    bool loop = false;
    /// True when the name is the state's name or full path.
    bool IsName(std::string_view name) const;
};

/// Receives the events that an animator's clips fire (a behaviour on the animator's object).
class AnimationEventReceiver {
public:
    virtual ~AnimationEventReceiver() = default;
    virtual void OnAnimationEvent(std::string_view function, std::string_view data) = 0;
};

/// Plays an animation state machine on its object and the objects below it: each frame, in the
/// update phase, every layer's time advances, the first transition whose exit time and conditions
/// hold is taken, and the state's clip keys the targets' local position, rotation, scale, colour
/// (of their interface graphic or sprite) and active state. Later layers key over earlier ones.
class Animator : public Behaviour {
public:
    /// The hash states and parameters are matched by.
    static int32_t StringToHash(std::string_view name) { return AnimatorNameHash(name); }

    const std::shared_ptr<AnimatorController>& Controller() const { return _controller; }
    /// Sets the state machine and starts every layer in its default state.
    void SetController(std::shared_ptr<AnimatorController> controller);
    float Speed() const { return _speed; }
    void SetSpeed(float speed) { _speed = speed; }

    /// Parameters by name; an unknown name is logged once per call and ignored.
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;
    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name) const;
    void SetInteger(std::string_view name, int value);
    int GetInteger(std::string_view name) const;

    /// Jumps a layer to a state (by name or full path) at a normalised time.
    void Play(std::string_view state, int layer = 0, float normalizedTime = 0.0f);
    /// What the layer plays; empty when the layer does not exist.
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
    int LayerCount() const { return static_cast<int>(_layers.size()); }

    /// One step of the given length: advance, take transitions, key the targets, fire events.
    void Advance(float deltaTime);
    /// Finds the curves' targets again and starts every layer in its default state.
    void Rebind();

    static void Reflect(TypeBuilder<Animator>& b);

protected:
    void Awake() override;
    void Update() override;

private:
    struct Target {
        Ref<Transform> transform;
        Ref<Graphic> graphic;
        Ref<SpriteRenderer> sprite;
    };
    struct LayerPlay {
        int state = 0;
        float time = 0.0f;  // seconds in the state, speed applied
    };

    int Parameter(std::string_view name, AnimParameterType type) const;
    bool Holds(const AnimTransition& t, float normalizedTime) const;
    float ClipLength(const AnimState& s) const;
    void Key(const AnimClip& clip, int clipIndex, float time);
    void FireEvents(const AnimClip& clip, float from, float to);
    void ResolveTargets();

    std::shared_ptr<AnimatorController> _controller;
    float _speed = 1.0f;
    std::vector<float> _values;  // parameter values; triggers and bools as 0 or 1
    std::vector<LayerPlay> _layers;
    std::vector<std::vector<Target>> _targets;  // per clip, per curve
    bool _resolved = false;
};

}  // namespace engine
