#pragma once
#include "engine/core/Object.h"
#include "engine/tween/Ease.h"

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <cstdint>
#include <functional>

namespace engine {

class Transform;
class TweenRunner;
struct TweenNode;

/// Reads and writes the animated value of a target; up to four channels travel in a vec4.
/// Plain function pointers, so a running tween calls through no allocation-backed closure.
struct TweenAccessor {
    glm::vec4 (*get)(Object& target) = nullptr;                 ///< current value of the target
    void (*set)(Object& target, const glm::vec4& v) = nullptr;  ///< writes a value to the target
};

/// Operations shared by tweens and sequences. A handle is a slot and a generation: once the tween
/// finished or was killed every operation on it does nothing and IsActive() is false.
template <class Self>
class TweenHandle {
public:
    /// True while the tween exists (waiting, running or inside a running sequence).
    bool IsActive() const;
    /// Stops the tween; with complete it first jumps to its end (end values, callbacks, OnComplete).
    void Kill(bool complete = false) const;
    /// Number of passes; -1 repeats without end, each pass restarting from the start.
    Self& SetLoops(int loops);
    /// Seconds to wait before the first pass.
    Self& SetDelay(float seconds);
    /// Ties the tween to an object: it stops when the object is destroyed and KillTarget finds it.
    Self& SetTarget(Object* target);
    /// Called after every change of the value (for a sequence: after every advance).
    Self& OnUpdate(std::function<void()> fn);
    /// Called once, when the last pass ends (not when killed without completing).
    Self& OnComplete(std::function<void()> fn);
    /// Length of one pass in seconds, without delay; a sequence's is its longest track.
    float Duration() const;
    /// Seconds advanced so far, delay included.
    float Elapsed() const;

    /// Slot and generation (for tests and containers).
    uint32_t Slot() const { return _slot; }
    uint32_t Generation() const { return _generation; }
    bool operator==(const TweenHandle&) const = default;

protected:
    TweenHandle() = default;
    TweenHandle(uint32_t slot, uint32_t generation) : _slot(slot), _generation(generation) {}
    TweenNode* Node() const;
    Self& Me() { return static_cast<Self&>(*this); }
    uint32_t _slot = 0;
    uint32_t _generation = 0;
    friend class TweenRunner;
    friend class Sequence;
};

/// A timed change of one value on the game clock, advanced in the frame's tween phase.
/// Start values are read when the tween first runs, so a tween in a sequence starts from the
/// value its target has when the sequence reaches it.
class Tween : public TweenHandle<Tween> {
public:
    /// An empty handle (IsActive() is false).
    Tween() = default;

    /// World position of a transform.
    static Tween Move(Transform* target, const glm::vec3& to, float duration);
    /// Local position of a transform.
    static Tween LocalMove(Transform* target, const glm::vec3& to, float duration);
    /// World y only; x and z stay as they are each frame.
    static Tween MoveY(Transform* target, float to, float duration);
    /// Local y only.
    static Tween LocalMoveY(Transform* target, float to, float duration);
    /// Local scale, per axis or the same on all three.
    static Tween Scale(Transform* target, const glm::vec3& to, float duration);
    static Tween Scale(Transform* target, float to, float duration);
    /// A free float: the start value comes from the getter when the tween starts.
    static Tween To(std::function<float()> getter, std::function<void(float)> setter, float end, float duration);
    /// Any value of a target through an accessor (modules above this one build their tweens on it).
    static Tween Custom(Object* target, const TweenAccessor& accessor, const glm::vec4& end, float duration);

    /// Kills every tween and sequence whose target is the object; returns how many.
    static int KillTarget(Object* target, bool complete = false);
    /// Kills every tween; returns how many.
    static int KillAll(bool complete = false);
    /// Tweens and sequences running or waiting to start (not counting those inside sequences).
    static int ActiveCount();

    /// The easing curve (out-quad when never set).
    Tween& SetEase(Ease ease);

private:
    using TweenHandle::TweenHandle;
    friend class TweenRunner;
};

/// Tweens, intervals and callbacks laid out on one timeline and played together.
class Sequence : public TweenHandle<Sequence> {
public:
    /// An empty handle.
    Sequence() = default;
    /// A new empty sequence; it starts at the next tween phase.
    static Sequence Create();

    /// Puts a tween (or sequence) at the end of the timeline; the sequence owns it from now on.
    Sequence& Append(const Tween& t) { return Add(t._slot, t._generation, -1.0); }
    Sequence& Append(const Sequence& s) { return Add(s._slot, s._generation, -1.0); }
    /// Puts a tween at a time of the timeline, parallel to what is there.
    Sequence& Insert(float time, const Tween& t) { return Add(t._slot, t._generation, time); }
    Sequence& Insert(float time, const Sequence& s) { return Add(s._slot, s._generation, time); }
    /// Extends the timeline by a pause.
    Sequence& AppendInterval(float seconds);
    /// A call at the current end of the timeline.
    Sequence& AppendCallback(std::function<void()> fn);
    /// A call at a time of the timeline.
    Sequence& InsertCallback(float time, std::function<void()> fn);

private:
    using TweenHandle::TweenHandle;
    Sequence& Add(uint32_t slot, uint32_t generation, double at);
    friend class TweenRunner;
};

extern template class TweenHandle<Tween>;
extern template class TweenHandle<Sequence>;

}  // namespace engine
