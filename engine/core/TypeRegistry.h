#pragma once
// Registering component, record and enumeration types with the one type table.
#include "engine/core/FieldTraits.h"
#include "engine/core/TypeInfo.h"

namespace engine {

// ---- registration ---------------------------------------------------------------------------

template <class T, class B>
const TypeInfo& TypeRegistry::RegisterComponent(std::string fullName) {
    static_assert(std::is_base_of_v<Component, T>, "RegisterComponent takes a component type");
    static_assert(std::is_base_of_v<B, T> && !std::is_same_v<B, T>, "the base must be a base of the type");
    if (auto it = _types.find(typeid(T)); it != _types.end()) return *it->second;
    TypeInfo& info = Add(std::move(fullName), typeid(T));
    info._isComponent = true;
    info._baseType = std::type_index(typeid(B));
    info._cast = [](Component* c) -> void* { return static_cast<T*>(c); };
    if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
        info._createComponent = [] { return std::unique_ptr<Component>(new T()); };
    if constexpr (detail::HasReflect<T>::value) {
        TypeBuilder<T> b(info);
        T::Reflect(b);
    }
    return info;
}

template <class R>
const TypeInfo& TypeRegistry::Record() {
    if (auto it = _types.find(typeid(R)); it != _types.end()) return *it->second;
    return RegisterRecord<R>(detail::Demangle(typeid(R).name()));
}

template <class R>
const TypeInfo& TypeRegistry::RegisterRecord(std::string fullName) {
    static_assert(detail::HasReflect<R>::value, "a record type needs a static Reflect(TypeBuilder<R>&)");
    if (auto it = _types.find(typeid(R)); it != _types.end()) return *it->second;
    TypeInfo& info = Add(std::move(fullName), typeid(R));
    info._createRecord = [] { return std::shared_ptr<void>(new R(), [](void* p) { delete static_cast<R*>(p); }); };
    TypeBuilder<R> b(info);
    R::Reflect(b);
    return info;
}

template <class E>
void TypeRegistry::RegisterEnum(std::string name, std::vector<std::pair<std::string, E>> values) {
    EnumInfo info;
    info.name = std::move(name);
    for (auto& [n, v] : values) info.values.emplace_back(n, static_cast<long long>(v));
    _enums[typeid(E)] = std::move(info);
}

namespace detail {
/// Runs a registration while static objects are made, so the table is complete before main.
struct TypeRegistrar {
    // A static registration object, never copied or moved: the template cannot hide a copy.
    template <class F>
    explicit TypeRegistrar(F&& f) {  // NOLINT(bugprone-forwarding-reference-overload)
        f(TypeRegistry::Instance());
    }
};
}  // namespace detail

}  // namespace engine

#define GLUESORT_CONCAT_INNER(a, b) a##b
#define GLUESORT_CONCAT(a, b) GLUESORT_CONCAT_INNER(a, b)

/// Registers a component class and its base, beside the class (in its .cpp, at namespace scope).
/// Write the type as it is named from the global namespace ("Tool::Pools"); that is its full name.
#define GLUESORT_REGISTER_COMPONENT(Type, BaseType)               \
    static const ::engine::detail::TypeRegistrar GLUESORT_CONCAT( \
        gluesortTypeRegistrar_, __LINE__)([](::engine::TypeRegistry& r) { r.RegisterComponent<Type, BaseType>(#Type); })

/// Registers a plain record type beside it, so that data records can name it.
#define GLUESORT_REGISTER_RECORD(Type)                            \
    static const ::engine::detail::TypeRegistrar GLUESORT_CONCAT( \
        gluesortRecordRegistrar_, __LINE__)([](::engine::TypeRegistry& r) { r.RegisterRecord<Type>(#Type); })

/// Registers the value names of an enumeration: GLUESORT_REGISTER_ENUM(BallType, {{"Left", BallType::Left}, ...}).
#define GLUESORT_REGISTER_ENUM(Type, ...)                         \
    static const ::engine::detail::TypeRegistrar GLUESORT_CONCAT( \
        gluesortEnumRegistrar_, __LINE__)([](::engine::TypeRegistry& r) { r.RegisterEnum<Type>(#Type, __VA_ARGS__); })
