#include "engine/tween/Tween.h"

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/tween/TweenRunner.h"

#include <algorithm>

namespace engine {

namespace {

// The cast is unchecked. It holds because the accessors below are handed out only by factories
// that take a Transform.
Transform& AsTransform(Object& o) { return static_cast<Transform&>(o); }

// Three-channel values leave w at 0, matching the glm::vec4(to, 0) end value in Move.
const TweenAccessor kPosition{
    [](Object& o) { return glm::vec4(AsTransform(o).Position(), 0.0f); },
    [](Object& o, const glm::vec4& v) { AsTransform(o).SetPosition(glm::vec3(v)); },
};
const TweenAccessor kLocalPosition{
    [](Object& o) { return glm::vec4(AsTransform(o).LocalPosition(), 0.0f); },
    [](Object& o, const glm::vec4& v) { AsTransform(o).SetLocalPosition(glm::vec3(v)); },
};
// The single value is spread over all four channels and the setter reads x, as the end value
// glm::vec4(to) does.
const TweenAccessor kPositionY{
    [](Object& o) { return glm::vec4(AsTransform(o).Position().y); },
    [](Object& o, const glm::vec4& v) {
        Transform& t = AsTransform(o);
        // The position is read afresh on each write, so x and z changed by other code or another
        // tween survive.
        glm::vec3 p = t.Position();
        p.y = v.x;
        t.SetPosition(p);
    },
};
const TweenAccessor kLocalPositionY{
    [](Object& o) { return glm::vec4(AsTransform(o).LocalPosition().y); },
    [](Object& o, const glm::vec4& v) {
        Transform& t = AsTransform(o);
        glm::vec3 p = t.LocalPosition();
        p.y = v.x;
        t.SetLocalPosition(p);
    },
};
const TweenAccessor kLocalScale{
    [](Object& o) { return glm::vec4(AsTransform(o).LocalScale(), 0.0f); },
    [](Object& o, const glm::vec4& v) { AsTransform(o).SetLocalScale(glm::vec3(v)); },
};

// Checks the target before Custom does so that the log names the kind of tween.
Tween MakeTargeted(const char* what, Transform* target, const TweenAccessor& acc, const glm::vec4& end, float duration) {
    if (!target) {
        Log::Error("{} tween without a target", what);
        return {};
    }
    return Tween::Custom(target, acc, end, duration);
}

}  // namespace

// ---- shared handle operations ------------------------------------------------------------------

template <class Self>
TweenNode* TweenHandle<Self>::Node() const {
    // The node is looked up on every call and never stored in the handle: a slot can be reused,
    // and the generation tells the old tween from the new one.
    TweenRunner* r = TweenRunner::Get();
    return r ? r->Resolve(_slot, _generation) : nullptr;
}

template <class Self>
bool TweenHandle<Self>::IsActive() const {
    return Node() != nullptr;
}

template <class Self>
void TweenHandle<Self>::Kill(bool complete) const {
    // A node was found, so the runner exists and Get() can be used without another check.
    if (Node()) TweenRunner::Get()->Kill(_slot, complete);
}

template <class Self>
Self& TweenHandle<Self>::SetLoops(int loops) {
    if (TweenNode* n = Node()) {
        // A non-zero parent means the tween already sits in a sequence, where an endless child
        // would leave the timeline without an end.
        if (loops < 0 && n->parent != 0) {
            Log::Warning("an endless tween inside a sequence plays once");
            loops = 1;
        }
        // Any negative count becomes -1 and 0 becomes 1, so -5 gives -1 and 3 stays 3.
        n->loops = loops < 0 ? -1 : std::max(1, loops);
    }
    return Me();
}

template <class Self>
Self& TweenHandle<Self>::SetDelay(float seconds) {
    if (TweenNode* n = Node()) n->delay = std::max(0.0f, seconds);
    return Me();
}

template <class Self>
Self& TweenHandle<Self>::SetTarget(Object* target) {
    if (TweenNode* n = Node()) {
        // Passing null unties the tween; hasTarget records whether it is tied at all, apart from
        // the pointer itself.
        n->target = target;
        n->hasTarget = target != nullptr;
    }
    return Me();
}

template <class Self>
Self& TweenHandle<Self>::OnUpdate(std::function<void()> fn) {
    // Replaces an earlier callback rather than adding to it.
    if (TweenNode* n = Node()) n->onUpdate = std::move(fn);
    return Me();
}

template <class Self>
Self& TweenHandle<Self>::OnComplete(std::function<void()> fn) {
    if (TweenNode* n = Node()) n->onComplete = std::move(fn);
    return Me();
}

template <class Self>
float TweenHandle<Self>::Duration() const {
    TweenNode* n = Node();
    return n ? static_cast<float>(n->duration) : 0.0f;
}

template <class Self>
float TweenHandle<Self>::Elapsed() const {
    TweenNode* n = Node();
    return n ? static_cast<float>(n->position) : 0.0f;
}

// The template bodies are in this source file and the header declares these two extern, so another
// Self type would need its own line here.
template class TweenHandle<Tween>;
template class TweenHandle<Sequence>;

// ---- tweens ------------------------------------------------------------------------------------

Tween Tween::Custom(Object* target, const TweenAccessor& accessor, const glm::vec4& end, float duration) {
    TweenRunner* r = TweenRunner::Get();
    if (!r) {
        Log::Error("a tween needs a running engine");
        return {};
    }
    // Both functions are required: get supplies the start value when the tween first runs, set
    // writes each step.
    if (!target || !accessor.get || !accessor.set) {
        Log::Error("a tween needs a target and an accessor");
        return {};
    }
    uint32_t slot = 0;
    TweenNode& n = r->Create(TweenKind::Value, slot);
    n.target = target;
    n.hasTarget = true;
    n.accessor = accessor;
    n.to = end;
    // A negative duration counts as 0.
    n.duration = std::max(0.0f, duration);
    return Tween(slot, n.generation);
}

Tween Tween::Move(Transform* t, const glm::vec3& to, float d) {
    return MakeTargeted("a move", t, kPosition, glm::vec4(to, 0), d);
}
Tween Tween::LocalMove(Transform* t, const glm::vec3& to, float d) {
    return MakeTargeted("a local move", t, kLocalPosition, glm::vec4(to, 0), d);
}
Tween Tween::MoveY(Transform* t, float to, float d) { return MakeTargeted("a move", t, kPositionY, glm::vec4(to), d); }
Tween Tween::LocalMoveY(Transform* t, float to, float d) {
    return MakeTargeted("a local move", t, kLocalPositionY, glm::vec4(to), d);
}
Tween Tween::Scale(Transform* t, const glm::vec3& to, float d) {
    return MakeTargeted("a scale", t, kLocalScale, glm::vec4(to, 0), d);
}
Tween Tween::Scale(Transform* t, float to, float d) { return Scale(t, glm::vec3(to), d); }

// No target is set, so KillTarget cannot find this tween; if the functions capture an object, tie
// the tween to it with SetTarget.
Tween Tween::To(std::function<float()> getter, std::function<void(float)> setter, float end, float duration) {
    TweenRunner* r = TweenRunner::Get();
    if (!r) {
        Log::Error("a tween needs a running engine");
        return {};
    }
    if (!setter) {
        Log::Error("a value tween needs a setter");
        return {};
    }
    uint32_t slot = 0;
    TweenNode& n = r->Create(TweenKind::Float, slot);
    n.getter = std::move(getter);
    n.setter = std::move(setter);
    n.to = glm::vec4(end);
    n.duration = std::max(0.0f, duration);
    return Tween(slot, n.generation);
}

Tween& Tween::SetEase(Ease ease) {
    if (TweenNode* n = Node()) n->ease = ease;
    return *this;
}

int Tween::KillTarget(Object* target, bool complete) {
    TweenRunner* r = TweenRunner::Get();
    return r ? r->KillTarget(target, complete) : 0;
}

int Tween::KillAll(bool complete) {
    TweenRunner* r = TweenRunner::Get();
    return r ? r->KillAll(complete) : 0;
}

int Tween::ActiveCount() {
    TweenRunner* r = TweenRunner::Get();
    return r ? r->ActiveCount() : 0;
}

// ---- sequences ---------------------------------------------------------------------------------

Sequence Sequence::Create() {
    TweenRunner* r = TweenRunner::Get();
    if (!r) {
        Log::Error("a sequence needs a running engine");
        return {};
    }
    uint32_t slot = 0;
    TweenNode& n = r->Create(TweenKind::Sequence, slot);
    return Sequence(slot, n.generation);
}

// A negative `at` means the end of the timeline, which is what Append passes.
Sequence& Sequence::Add(uint32_t slot, uint32_t generation, double at) {
    TweenRunner* r = TweenRunner::Get();
    if (!Node() || !r) return *this;
    // The child is checked by generation before its bare slot goes to Adopt; a stale handle could
    // otherwise pull in an unrelated tween that now uses the slot.
    if (!r->Resolve(slot, generation)) {
        Log::Warning("a finished or empty tween cannot join a sequence");
        return *this;
    }
    r->Adopt(_slot, slot, at);
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    // Only the length grows, no node is made. After 1 second of tweens, an interval of 0.5 moves
    // the end to 1.5, where the next Append starts.
    if (TweenNode* n = Node()) n->duration += std::max(0.0f, seconds);
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> fn) { return InsertCallback(-1.0f, std::move(fn)); }

Sequence& Sequence::InsertCallback(float time, std::function<void()> fn) {
    TweenRunner* r = TweenRunner::Get();
    // Checked before Create, so a dead sequence does not leave behind a callback node with no
    // parent.
    if (!Node() || !r) return *this;
    uint32_t slot = 0;
    TweenNode& c = r->Create(TweenKind::Callback, slot);
    // A callback is a node of its own, with the function kept in onComplete.
    c.onComplete = std::move(fn);
    // Any negative time becomes -1, so InsertCallback(-0.2) acts like AppendCallback.
    r->Adopt(_slot, slot, time < 0.0f ? -1.0 : static_cast<double>(time));
    return *this;
}

}  // namespace engine
