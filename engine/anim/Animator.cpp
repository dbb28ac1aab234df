#include "engine/anim/Animator.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Graphic.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>

namespace engine {

GLUESORT_REGISTER_COMPONENT(::engine::Animator, Behaviour);

void Animator::Reflect(TypeBuilder<Animator>& b) {
    // The controller goes through its setter, so assigning it also refills the parameter values
    // and rebinds; the speed needs no such work and is a plain field.
    b.Property("_controller", &Animator::Controller, &Animator::SetController);
    b.Field("_speed", &Animator::_speed);
}

bool AnimatorStateInfo::IsName(std::string_view name) const {
    int32_t h = AnimatorNameHash(name);
    return h == fullPathHash || h == shortNameHash;
}

// Values are refilled before Rebind because its zero-length step already tests transitions, which
// index the values by parameter. Triggers start unset whatever default they were given.
void Animator::SetController(std::shared_ptr<AnimatorController> controller) {
    _controller = std::move(controller);
    _values.clear();
    if (_controller)
        for (const AnimParameter& p : _controller->parameters)
            _values.push_back(p.type == AnimParameterType::Trigger ? 0.0f : p.defaultValue);
    Rebind();
}

void Animator::Awake() { Rebind(); }

// The animator's own speed is applied here, so a direct call to Advance does not include it.
// Advance multiplies by the state's speed on top: a 0.02 s frame at speed 2 in a state of speed
// 0.5 moves that layer by 0.02 s.
void Animator::Update() { Advance(Time::DeltaTime() * _speed); }

// Without a controller or an object this leaves no layers, and Advance then does nothing until a
// later Rebind. Parameter values are kept, so those set before Awake still count.
void Animator::Rebind() {
    _resolved = false;
    _layers.clear();
    if (!_controller || !GetGameObject()) return;
    for (const AnimLayer& l : _controller->layers) _layers.push_back({l.defaultState, 0.0f});
    ResolveTargets();
    // A step of zero fires no events, but it can already take a transition whose conditions hold.
    Advance(0.0f);  // the default states' first pose shows from the first frame
}

// Paths are looked up once here rather than on each step, so objects added or renamed later are
// picked up by a Rebind.
void Animator::ResolveTargets() {
    _targets.assign(_controller->clips.size(), {});
    for (size_t c = 0; c < _controller->clips.size(); ++c)
        for (const AnimCurve& curve : _controller->clips[c].curves) {
            Target t;
            if (Transform* tr = curve.path.empty() ? GetTransform() : GetTransform()->Find(curve.path)) {
                t.transform = tr;
                t.graphic = tr->GetGameObject()->GetComponent<Graphic>();
                t.sprite = tr->GetGameObject()->GetComponent<SpriteRenderer>();
            }
            // Pushed even when the path was not found, because Key pairs targets with curves by
            // index; Key skips the empty entry.
            _targets[c].push_back(t);
        }
    _resolved = true;
}

int Animator::Parameter(std::string_view name, AnimParameterType type) const {
    int i = _controller ? _controller->FindParameter(name) : -1;
    if (i < 0 || _controller->parameters[static_cast<size_t>(i)].type != type) {
        Log::Warning("Animator: no {} parameter named {}",
                     type == AnimParameterType::Trigger ? "trigger"
                     : type == AnimParameterType::Bool  ? "bool"
                     : type == AnimParameterType::Int   ? "int"
                                                        : "float",
                     name);
        return -1;
    }
    return i;
}

void Animator::SetTrigger(std::string_view name) {
    if (int i = Parameter(name, AnimParameterType::Trigger); i >= 0) _values[static_cast<size_t>(i)] = 1.0f;
}
void Animator::ResetTrigger(std::string_view name) {
    if (int i = Parameter(name, AnimParameterType::Trigger); i >= 0) _values[static_cast<size_t>(i)] = 0.0f;
}
void Animator::SetBool(std::string_view name, bool value) {
    if (int i = Parameter(name, AnimParameterType::Bool); i >= 0) _values[static_cast<size_t>(i)] = value ? 1.0f : 0.0f;
}
bool Animator::GetBool(std::string_view name) const {
    int i = Parameter(name, AnimParameterType::Bool);
    return i >= 0 && _values[static_cast<size_t>(i)] != 0.0f;
}
void Animator::SetFloat(std::string_view name, float value) {
    if (int i = Parameter(name, AnimParameterType::Float); i >= 0) _values[static_cast<size_t>(i)] = value;
}
float Animator::GetFloat(std::string_view name) const {
    int i = Parameter(name, AnimParameterType::Float);
    return i >= 0 ? _values[static_cast<size_t>(i)] : 0.0f;
}
void Animator::SetInteger(std::string_view name, int value) {
    // Integers share the float storage, which holds whole numbers exactly up to 16777216 in
    // magnitude.
    if (int i = Parameter(name, AnimParameterType::Int); i >= 0) _values[static_cast<size_t>(i)] = static_cast<float>(value);
}
int Animator::GetInteger(std::string_view name) const {
    int i = Parameter(name, AnimParameterType::Int);
    return i >= 0 ? static_cast<int>(_values[static_cast<size_t>(i)]) : 0;
}

// A length of 1 for a state without a clip makes its normalised time equal its seconds, so an exit
// time of 0.5 there means half a second.
float Animator::ClipLength(const AnimState& s) const {
    return s.clip >= 0 ? _controller->clips[static_cast<size_t>(s.clip)].length : 1.0f;
}

void Animator::Play(std::string_view state, int layer, float normalizedTime) {
    int s = _controller ? _controller->FindState(layer, state) : -1;
    // The layer is also checked against the layers set up, since a controller can be present while
    // Rebind has not yet built any.
    if (s < 0 || layer >= LayerCount()) {
        Log::Warning("Animator: no state {} on layer {}", state, layer);
        return;
    }
    LayerPlay& lp = _layers[static_cast<size_t>(layer)];
    lp.state = s;
    // Half of a 2 s clip gives 1.0 s. The pose changes at the next Advance, and events before this
    // point are not fired.
    lp.time = normalizedTime * ClipLength(_controller->layers[static_cast<size_t>(layer)].states[static_cast<size_t>(s)]);
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
    AnimatorStateInfo info;
    if (layer < 0 || layer >= LayerCount()) return info;
    const LayerPlay& lp = _layers[static_cast<size_t>(layer)];
    const AnimState& s = _controller->layers[static_cast<size_t>(layer)].states[static_cast<size_t>(lp.state)];
    info.fullPathHash = s.fullPathHash;
    info.shortNameHash = s.nameHash;
    info.length = ClipLength(s);
    // The stored time is not wrapped, so 2.5 s into a looping 1 s clip reads as 2.5.
    info.normalizedTime = info.length > 0 ? lp.time / info.length : 0.0f;
    info.loop = s.clip >= 0 && _controller->clips[static_cast<size_t>(s.clip)].loop;
    return info;
}

// With no conditions the exit time alone decides. Because looping time keeps growing, an exit time
// of 2 waits for two full rounds.
bool Animator::Holds(const AnimTransition& t, float normalizedTime) const {
    if (t.hasExitTime && normalizedTime < t.exitTime) return false;
    for (const AnimCondition& c : t.conditions) {
        float v = _values[static_cast<size_t>(c.parameter)];
        bool ok = false;
        switch (c.mode) {
            case AnimCondition::Mode::If: ok = v != 0.0f; break;
            case AnimCondition::Mode::IfNot: ok = v == 0.0f; break;
            case AnimCondition::Mode::Greater: ok = v > c.threshold; break;
            case AnimCondition::Mode::Less: ok = v < c.threshold; break;
            case AnimCondition::Mode::Equals: ok = v == c.threshold; break;
            case AnimCondition::Mode::NotEqual: ok = v != c.threshold; break;
        }
        if (!ok) return false;
    }
    return true;
}

void Animator::Advance(float deltaTime) {
    if (!_controller || _layers.empty()) return;
    if (!_resolved) ResolveTargets();
    Ref<Animator> self(this);
    // Layers run in order on shared values, so a trigger used up by one layer is already cleared
    // when the next one tests its transitions.
    for (size_t l = 0; l < _layers.size(); ++l) {
        const AnimLayer& layer = _controller->layers[l];
        LayerPlay& lp = _layers[l];
        const AnimState* state = &layer.states[static_cast<size_t>(lp.state)];
        float before = lp.time;
        lp.time += deltaTime * state->speed;
        float length = ClipLength(*state);
        // The list order is the priority, and a layer takes at most one transition per step. Exit
        // times are measured against the length of the state being left.
        for (const AnimTransition& t : state->transitions) {
            if (!Holds(t, lp.time / length)) continue;
            // A trigger is used up by the transition it lets through.
            for (const AnimCondition& c : t.conditions)
                if (_controller->parameters[static_cast<size_t>(c.parameter)].type == AnimParameterType::Trigger)
                    _values[static_cast<size_t>(c.parameter)] = 0.0f;
            lp.state = t.to;
            // The new state starts at zero and time left over from the old one is dropped. With
            // both ends at zero no event fires in this step; one at time 0 fires in the next.
            lp.time = 0.0f;
            before = 0.0f;
            state = &layer.states[static_cast<size_t>(lp.state)];
            break;
        }
        // A state without a clip writes nothing, so the targets keep the values they last had.
        if (state->clip < 0) continue;
        const AnimClip& clip = _controller->clips[static_cast<size_t>(state->clip)];
        // At 2.5 s a looping 1 s clip shows 0.5 s, while one that does not loop stays on its end
        // pose.
        float t = clip.loop ? std::fmod(lp.time, clip.length) : std::min(lp.time, clip.length);
        Key(clip, state->clip, t);
        if (deltaTime > 0.0f) {
            FireEvents(clip, before, lp.time);
            if (!self) return;  // an event handler destroyed the animator
        }
    }
}

void Animator::Key(const AnimClip& clip, int clipIndex, float time) {
    const auto& targets = _targets[static_cast<size_t>(clipIndex)];
    for (size_t i = 0; i < clip.curves.size(); ++i) {
        Transform* tr = targets[i].transform.Get();
        if (!tr) continue;
        const AnimCurve& curve = clip.curves[i];
        glm::vec4 v = curve.Sample(time);
        switch (curve.property) {
            case AnimProperty::LocalPosition: tr->SetLocalPosition(glm::vec3(v)); break;
            case AnimProperty::LocalRotation: tr->SetLocalEulerAngles(glm::vec3(v)); break;
            case AnimProperty::LocalScale: tr->SetLocalScale(glm::vec3(v)); break;
            case AnimProperty::Color: {
                Color c(v.x, v.y, v.z, v.w);
                // An interface graphic takes precedence; the sprite gets the colour when there is
                // no graphic.
                if (Graphic* g = targets[i].graphic.Get()) g->SetColor(c);
                else if (SpriteRenderer* s = targets[i].sprite.Get()) s->SetColor(c);
                break;
            }
            case AnimProperty::Active: {
                // Active keys are stored as numbers, true as 1 and false as 0, so one half
                // separates them.
                bool active = v.x >= 0.5f;
                if (tr->GetGameObject()->ActiveSelf() != active) tr->GetGameObject()->SetActive(active);
                break;
            }
        }
    }
}

void Animator::FireEvents(const AnimClip& clip, float from, float to) {
    if (clip.events.empty() || !(to > from)) return;
    // The stretch (a, b] of clip time this step covered; a looping clip's stretch may wrap once.
    float a = clip.loop ? std::fmod(from, clip.length) : from;
    float b = a + (to - from);
    // The start is left out, as the step before included it, except at time 0, which no earlier
    // step covered. For a looping 1 s clip going from 0.9 to 1.2, events at 0.95 match the first
    // part, and those at 0 to 0.2 match the wrapped part.
    auto covered = [&](float at) {
        bool inFirst = (at > a || (from == 0.0f && at == 0.0f)) && at <= b;
        bool inWrap = clip.loop && b > clip.length && at <= b - clip.length;
        return inFirst || inWrap;
    };
    Ref<Animator> self(this);
    // Receivers are gathered before the first call, as a handler may destroy components; each
    // reference is tested again just before use.
    std::vector<Ref<Behaviour>> receivers;
    for (Behaviour* beh : GetComponents<Behaviour>())
        if (dynamic_cast<AnimationEventReceiver*>(beh)) receivers.emplace_back(beh);
    for (const AnimEvent& e : clip.events) {
        if (!covered(e.time)) continue;
        for (const Ref<Behaviour>& r : receivers)
            if (Behaviour* beh = r.Get()) dynamic_cast<AnimationEventReceiver*>(beh)->OnAnimationEvent(e.function, e.data);
        if (!self) return;
    }
}

}  // namespace engine
