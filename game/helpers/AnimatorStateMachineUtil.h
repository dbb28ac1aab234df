#pragma once
// Binds methods of the components on an object to the states of its animator: a method tagged for
// a state runs when the animator enters it, every frame while it stays, and when it leaves.
#include "engine/anim/Animator.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/TypeRegistry.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <variant>
#include <vector>

namespace AnimatorStateMachineUtil {

/// Tags: the full path name of a state ("Base Layer.Shown"), matched through the animator's name hash.
struct StateEnterMethod {
    std::string State;
    explicit StateEnterMethod(std::string state) : State(std::move(state)) {}
};
struct StateUpdateMethod {
    std::string State;
    explicit StateUpdateMethod(std::string state) : State(std::move(state)) {}
};
struct StateExitMethod {
    std::string State;
    explicit StateExitMethod(std::string state) : State(std::move(state)) {}
};
using StateTag = std::variant<StateEnterMethod, StateUpdateMethod, StateExitMethod>;

/// A bound handler without argument.
struct StateMethod {
    std::function<void()> Method;
    int32_t StateHash = 0;
};
/// A bound handler that takes the animator.
struct StateMethodHasParameter {
    std::function<void(engine::Animator&)> Method;
    int32_t StateHash = 0;
};

/// How a listed method can be called.
enum class StateMethodShape { Plain, WithAnimator, Other };

/// One public method of a class with its tags.
struct StateMethodEntry {
    std::string Name;
    std::vector<StateTag> Tags;
    StateMethodShape Shape = StateMethodShape::Other;
    std::function<std::function<void()>(engine::Behaviour&)> MakePlain;
    std::function<std::function<void(engine::Animator&)>(engine::Behaviour&)> MakeWithAnimator;
};

struct StateMethodTableInfo {
    std::type_index Type = typeid(void);
    std::optional<std::type_index> Base;
    std::vector<StateMethodEntry> Methods;
};

/// The table a class fills in its static StateMethods(StateMethodTable<C>&): its own public methods.
template <class C>
class StateMethodTable {
public:
    explicit StateMethodTable(StateMethodTableInfo& info) : _info(info) {}

    template <class... Tags>
    StateMethodTable& Method(std::string name, void (C::*method)(), Tags&&... tags) {
        StateMethodEntry& e = Add(std::move(name), std::forward<Tags>(tags)...);
        e.Shape = StateMethodShape::Plain;
        e.MakePlain = [method](engine::Behaviour& owner) -> std::function<void()> {
            engine::Ref<C> self(dynamic_cast<C*>(&owner));
            return [self, method] {
                if (C* c = self.Get()) (c->*method)();
            };
        };
        return *this;
    }
    template <class... Tags>
    StateMethodTable& Method(std::string name, void (C::*method)(engine::Animator&), Tags&&... tags) {
        StateMethodEntry& e = Add(std::move(name), std::forward<Tags>(tags)...);
        e.Shape = StateMethodShape::WithAnimator;
        e.MakeWithAnimator = [method](engine::Behaviour& owner) -> std::function<void(engine::Animator&)> {
            engine::Ref<C> self(dynamic_cast<C*>(&owner));
            return [self, method](engine::Animator& a) {
                if (C* c = self.Get()) (c->*method)(a);
            };
        };
        return *this;
    }
    /// Any other signature: listed, never bound.
    template <class R, class... A, class... Tags>
    StateMethodTable& Method(std::string name, R (C::*)(A...), Tags&&... tags) {
        Add(std::move(name), std::forward<Tags>(tags)...).Shape = StateMethodShape::Other;
        return *this;
    }

private:
    template <class... Tags>
    StateMethodEntry& Add(std::string name, Tags&&... tags) {
        static_assert((std::is_constructible_v<StateTag, Tags> && ...),
                      "tags are StateEnterMethod, StateUpdateMethod or StateExitMethod");
        StateMethodEntry e;
        e.Name = std::move(name);
        (e.Tags.emplace_back(std::forward<Tags>(tags)), ...);
        _info.Methods.push_back(std::move(e));
        return _info.Methods.back();
    }
    StateMethodTableInfo& _info;
};

/// Every registered table, by class.
class StateMethodRegistry {
public:
    static StateMethodRegistry& Instance();
    template <class C, class B>
    void Register() {
        static_assert(std::is_base_of_v<engine::Behaviour, C>, "state methods belong to behaviour components");
        static_assert(std::is_base_of_v<B, C> && !std::is_same_v<B, C>, "the base must be a base of the class");
        StateMethodTableInfo info;
        info.Type = typeid(C);
        info.Base = std::type_index(typeid(B));
        StateMethodTable<C> table(info);
        C::StateMethods(table);
        _tables.push_back(std::move(info));
    }
    const StateMethodTableInfo* Find(std::type_index type) const;

private:
    StateMethodRegistry() = default;
    std::vector<StateMethodTableInfo> _tables;
};

/// The binder component. Update handlers run every frame while AutoUpdate is true; with it false
/// the owner calls StateMachineUpdate().
class AnimatorStateMachineUtil : public engine::Behaviour {
public:
    /// One step: exit handlers of the previous state and enter handlers of the new one when the
    /// animator's first layer changed state, then the update handlers of the current state.
    void StateMachineUpdate();
    /// Binds the tagged methods of every behaviour on this object again.
    void DiscoverStateMethods();

    engine::Animator* Animator() const { return _animator.Get(); }

    bool AutoUpdate = true;
    std::map<int32_t, std::string> HashToAnimString;
    std::map<int32_t, std::vector<std::function<void()>>> StateHashToEnterMethod, StateHashToUpdateMethod,
        StateHashToExitMethod;
    std::map<int32_t, std::vector<std::function<void(engine::Animator&)>>> StateHashToEnterParameterMethod,
        StateHashToUpdateParameterMethod, StateHashToExitParameterMethod;

    static void Reflect(engine::TypeBuilder<AnimatorStateMachineUtil>& b) {
        b.Field("AutoUpdate", &AnimatorStateMachineUtil::AutoUpdate);
    }

protected:
    void Awake() override;
    void Update() override;

private:
    engine::Ref<engine::Animator> _animator;
    int32_t _lastState = 0;
};

}  // namespace AnimatorStateMachineUtil

/// Registers a class's tagged state methods beside the class (in its .cpp, at namespace scope).
/// The class declares `static void StateMethods(AnimatorStateMachineUtil::StateMethodTable<Type>&)`.
#define GLUESORT_REGISTER_STATE_METHODS(Type, BaseType)                                                  \
    static const ::engine::detail::TypeRegistrar GLUESORT_CONCAT(gluesortStateMethodRegistrar_,          \
                                                                 __LINE__)([](::engine::TypeRegistry&) { \
        ::AnimatorStateMachineUtil::StateMethodRegistry::Instance().Register<Type, BaseType>();          \
    })
