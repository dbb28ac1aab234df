#include "game/helpers/AnimatorStateMachineUtil.h"

#include "engine/core/GameObject.h"

namespace AnimatorStateMachineUtil {

GLUESORT_REGISTER_COMPONENT(::AnimatorStateMachineUtil::AnimatorStateMachineUtil, ::engine::Behaviour);

StateMethodRegistry& StateMethodRegistry::Instance() {
    // Built on the first call, so registrations from other source files do not depend on the order
    // of static initialisation.
    static StateMethodRegistry registry;
    return registry;
}

// The result points into a vector that Register grows, so it must not be kept across a
// registration. If a class is registered twice, its first table wins.
const StateMethodTableInfo* StateMethodRegistry::Find(std::type_index type) const {
    for (const auto& t : _tables)
        if (t.Type == type) return &t;
    return nullptr;
}

namespace {

// The tags of a method: its own, then those of the declarations it overrides in the bases' tables.
std::vector<StateTag> TagsWithOverridden(const StateMethodTableInfo& own, const StateMethodEntry& m) {
    std::vector<StateTag> tags = m.Tags;
    const StateMethodRegistry& reg = StateMethodRegistry::Instance();
    for (auto base = own.Base; base;) {
        const StateMethodTableInfo* t = reg.Find(*base);
        // The walk ends at the first base without a table, which also hides the tables of the
        // classes above it.
        if (!t) break;
        for (const StateMethodEntry& e : t->Methods)
            if (e.Name == m.Name && e.Shape == m.Shape) tags.insert(tags.end(), e.Tags.begin(), e.Tags.end());
        base = t->Base;
    }
    return tags;
}

const std::string& TagState(const StateTag& tag) {
    return std::visit([](const auto& t) -> const std::string& { return t.State; }, tag);
}

}  // namespace

void AnimatorStateMachineUtil::Awake() {
    _animator = GetComponent<engine::Animator>();
    DiscoverStateMethods();
}

void AnimatorStateMachineUtil::Update() {
    if (AutoUpdate) StateMachineUpdate();
}

void AnimatorStateMachineUtil::DiscoverStateMethods() {
    HashToAnimString.clear();
    StateHashToEnterMethod.clear();
    StateHashToUpdateMethod.clear();
    StateHashToExitMethod.clear();
    StateHashToEnterParameterMethod.clear();
    StateHashToUpdateParameterMethod.clear();
    StateHashToExitParameterMethod.clear();
    for (engine::Behaviour* b : GetComponents<engine::Behaviour>()) {
        if (!b) continue;
        const StateMethodTableInfo* table = StateMethodRegistry::Instance().Find(typeid(*b));
        if (!table) continue;
        for (const StateMethodEntry& m : table->Methods) {
            if (m.Shape == StateMethodShape::Other) continue;
            std::vector<StateTag> tags = TagsWithOverridden(*table, m);
            // Tag kinds in the order update, enter, exit; each tag binds the method once.
            for (size_t kind : {size_t{1}, size_t{0}, size_t{2}})
                for (const StateTag& tag : tags) {
                    if (tag.index() != kind) continue;
                    int32_t hash = engine::Animator::StringToHash(TagState(tag));
                    HashToAnimString[hash] = TagState(tag);
                    if (m.Shape == StateMethodShape::Plain) {
                        auto& lookup = kind == 0   ? StateHashToEnterMethod
                                       : kind == 1 ? StateHashToUpdateMethod
                                                   : StateHashToExitMethod;
                        lookup[hash].push_back(m.MakePlain(*b));
                    } else {
                        auto& lookup = kind == 0   ? StateHashToEnterParameterMethod
                                       : kind == 1 ? StateHashToUpdateParameterMethod
                                                   : StateHashToExitParameterMethod;
                        lookup[hash].push_back(m.MakeWithAnimator(*b));
                    }
                }
        }
    }
}

void AnimatorStateMachineUtil::StateMachineUpdate() {
    engine::Animator* animator = _animator.Get();
    if (!animator) return;
    engine::Ref<AnimatorStateMachineUtil> self(this);
    engine::Ref<engine::Animator> anim(animator);
    // Handlers may destroy this binder, the animator or the object: stop as soon as either is gone.
    auto callPlain = [&](const auto& lookup, int32_t hash) {
        auto it = lookup.find(hash);
        if (it == lookup.end()) return true;
        auto handlers = it->second;  // a handler may rediscover and replace the lists
        for (const auto& h : handlers) {
            h();
            if (!self || !anim) return false;
        }
        return true;
    };
    auto callWithAnimator = [&](const auto& lookup, int32_t hash) {
        auto it = lookup.find(hash);
        if (it == lookup.end()) return true;
        auto handlers = it->second;
        for (const auto& h : handlers) {
            h(*anim.Get());
            if (!self || !anim) return false;
        }
        return true;
    };
    // Only the state at this moment is seen: one entered and left between two steps runs no
    // handlers.
    int32_t current = animator->GetCurrentAnimatorStateInfo(0).fullPathHash;
    if (current != _lastState) {
        int32_t last = _lastState;
        _lastState = current;  // a handler that updates again does not see the change twice
        // Within each pair the plain handlers run first. A false result means this binder or the
        // animator is gone, so no member may be touched after it.
        if (!callPlain(StateHashToExitMethod, last) || !callWithAnimator(StateHashToExitParameterMethod, last)) return;
        if (!callPlain(StateHashToEnterMethod, current) || !callWithAnimator(StateHashToEnterParameterMethod, current)) return;
    }
    if (!callPlain(StateHashToUpdateMethod, current) || !callWithAnimator(StateHashToUpdateParameterMethod, current)) return;
    _lastState = current;
}

}  // namespace AnimatorStateMachineUtil
