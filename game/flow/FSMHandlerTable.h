#pragma once
// The per-class table of state handlers: each entry is a method of the class with its tags.
// Tables are registered once, beside the class, and found by the class's dynamic type.
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/TypeRegistry.h"
#include "game/flow/FSMAttribute.h"

#include <functional>
#include <optional>
#include <string>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

/// How a handler can be called.
enum class FSMHandlerShape {
    Call,     ///< no arguments, no result
    Routine,  ///< no arguments, returns a resumable routine
    Other,    ///< anything else; it cannot serve as a handler
};

/// One method of a handler table.
struct FSMHandler {
    /// The method's name, as the error texts quote it.
    std::string Name;
    /// Its tags in declaration order; only a method with exactly one tag is bound.
    std::vector<FSMAttribute> Tags;
    FSMHandlerShape Shape = FSMHandlerShape::Other;
    /// Makes the plain callback on an owner (Call shape only).
    std::function<std::function<void()>(engine::Behaviour& owner)> MakeCall;
    /// Makes the routine factory on an owner (Routine shape only).
    std::function<std::function<engine::Routine()>(engine::Behaviour& owner)> MakeRoutine;
};

/// The handlers one class declares (not its bases'), and its direct base.
struct FSMHandlerTableInfo {
    std::type_index Type = typeid(void);
    std::optional<std::type_index> Base;
    std::vector<FSMHandler> Handlers;
};

/// The table a class fills in its static FSMHandlers(FSMHandlerTable<C>&).
template <class C>
class FSMHandlerTable {
public:
    explicit FSMHandlerTable(FSMHandlerTableInfo& info) : _info(info) {}

    /// A plain handler: `void Method()`.
    template <class... Tags>
    FSMHandlerTable& Method(std::string name, void (C::*method)(), Tags&&... tags) {
        FSMHandler& h = Add(std::move(name), std::forward<Tags>(tags)...);
        h.Shape = FSMHandlerShape::Call;
        h.MakeCall = [method](engine::Behaviour& owner) -> std::function<void()> {
            engine::Ref<C> self(dynamic_cast<C*>(&owner));
            return [self, method] {
                if (C* c = self.Get()) (c->*method)();
            };
        };
        return *this;
    }
    /// A resumable handler: `engine::Routine Method()`.
    template <class... Tags>
    FSMHandlerTable& Method(std::string name, engine::Routine (C::*method)(), Tags&&... tags) {
        FSMHandler& h = Add(std::move(name), std::forward<Tags>(tags)...);
        h.Shape = FSMHandlerShape::Routine;
        h.MakeRoutine = [method](engine::Behaviour& owner) -> std::function<engine::Routine()> {
            engine::Ref<C> self(dynamic_cast<C*>(&owner));
            return [self, method]() -> engine::Routine {
                if (C* c = self.Get()) return (c->*method)();
                return EndAtOnce();
            };
        };
        return *this;
    }
    /// Any other method: it is listed, and binding it to an action fails.
    template <class R, class... A, class... Tags>
    FSMHandlerTable& Method(std::string name, R (C::*)(A...), Tags&&... tags) {
        Add(std::move(name), std::forward<Tags>(tags)...).Shape = FSMHandlerShape::Other;
        return *this;
    }

private:
    static engine::Routine EndAtOnce() { co_return; }
    template <class... Tags>
    FSMHandler& Add(std::string name, Tags&&... tags) {
        static_assert((std::is_convertible_v<Tags, FSMAttribute> && ...), "tags are FSMAttribute values");
        FSMHandler h;
        h.Name = std::move(name);
        (h.Tags.push_back(FSMAttribute(std::forward<Tags>(tags))), ...);
        _info.Handlers.push_back(std::move(h));
        return _info.Handlers.back();
    }
    FSMHandlerTableInfo& _info;
};

/// Every registered handler table, by class.
class FSMHandlerRegistry {
public:
    static FSMHandlerRegistry& Instance();

    /// Registers class C (direct base B) with the handlers of C::FSMHandlers.
    template <class C, class B>
    void Register() {
        static_assert(std::is_base_of_v<engine::Behaviour, C>, "state handlers belong to behaviour components");
        static_assert(std::is_base_of_v<B, C> && !std::is_same_v<B, C>, "the base must be a direct base of the class");
        FSMHandlerTableInfo info;
        info.Type = typeid(C);
        info.Base = std::type_index(typeid(B));
        FSMHandlerTable<C> table(info);
        C::FSMHandlers(table);
        Add(std::move(info));
    }
    /// The table of a class, or null when it registered none.
    const FSMHandlerTableInfo* Find(std::type_index type) const;
    /// The direct base of a class: from its handler table, else from the engine's type table.
    std::optional<std::type_index> BaseOf(std::type_index type) const;

private:
    FSMHandlerRegistry() = default;
    void Add(FSMHandlerTableInfo info);
    std::vector<FSMHandlerTableInfo> _tables;
};

/// Registers a class's state handlers beside the class (in its .cpp, at namespace scope).
/// The class declares `static void FSMHandlers(FSMHandlerTable<Type>& table)`.
#define GLUESORT_REGISTER_FSM_HANDLERS(Type, BaseType)                                             \
    static const ::engine::detail::TypeRegistrar GLUESORT_CONCAT(gluesortFsmRegistrar_, __LINE__)( \
        [](::engine::TypeRegistry&) { ::FSMHandlerRegistry::Instance().Register<Type, BaseType>(); })
