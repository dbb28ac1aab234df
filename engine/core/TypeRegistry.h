#pragma once
#include "engine/core/Asset.h"
#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/FieldJson.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

namespace engine {

/// What a serialised field holds.
enum class FieldKind { Bool, Int, Float, String, Enum, Vector, Quaternion, Color, AssetRef, ObjectRef, ComponentRef, List, Record };

/// Resolves what a file's values name while fields are read: objects of the same file and store assets.
class FieldReader {
public:
    virtual ~FieldReader() = default;
    /// The object at a path of the file being read ("Board/Region1"), or null.
    virtual GameObject* FindObject(std::string_view path) = 0;
    /// The asset at a store path as the type, or null.
    virtual std::shared_ptr<Asset> FindAsset(std::string_view path, std::type_index type) = 0;
    /// Why FindAsset found nothing at a path, for the field's one error.
    virtual std::string WhyNoAsset(std::string_view path, std::type_index) {
        return "no asset of the field's type at \"" + std::string(path) + "\"";
    }
    /// Reports one problem with the value at `where` (a field path such as "_rows[2].Count").
    virtual void Error(std::string_view where, std::string_view message) = 0;
};

/// Names objects while fields are written.
class FieldWriter {
public:
    virtual ~FieldWriter() = default;
    /// Path of an object in the hierarchy being written; nothing for objects outside it.
    virtual std::optional<std::string> PathOf(const GameObject& object) = 0;
};

/// Maps the parts of an original hierarchy to those of its clone while fields are copied.
class CloneMap {
public:
    virtual ~CloneMap() = default;
    /// The clone's counterpart of a part of the original, or the object itself when it lies outside.
    virtual Object* Map(Object* original) const = 0;
};

/// Names of an enumeration's values, for files and dumps.
struct EnumInfo {
    std::string name;
    std::vector<std::pair<std::string, long long>> values;
    /// The name of a value, or null.
    const std::string* NameOf(long long v) const;
    /// The value of a name, or nothing.
    std::optional<long long> ValueOf(std::string_view n) const;
};

/// One serialised field: its name, kind and the operations the loader, cloner and dump use.
/// `obj` is a pointer to the declaring type (TypeInfo::Cast gives it for a component).
struct FieldInfo {
    std::string name;
    FieldKind kind = FieldKind::Int;
    std::string typeName;  ///< readable type ("float", "list of Ref<GameObject>")
    /// The numbers a file may give the field, both ends included (TypeBuilder::Range); none: any
    /// number its type holds.
    std::optional<std::pair<double, double>> range;
    std::function<bool(void* obj, const nlohmann::json& value, FieldReader& reader, const std::string& where)> read;
    std::function<nlohmann::json(const void* obj, FieldWriter& writer)> write;
    std::function<void(const void* src, void* dst, const CloneMap& map)> copy;
};

class TypeRegistry;

/// One registered class: a component type or a plain record type.
class TypeInfo {
public:
    /// Name without namespace ("Pools").
    const std::string& Name() const { return _name; }
    /// Name with namespace ("Assets::Tool::Pools"); the same as Name() in the global namespace.
    const std::string& FullName() const { return _fullName; }
    /// The registered base, or null.
    const TypeInfo* Base() const;
    std::type_index Type() const { return _type; }
    bool IsComponent() const { return _isComponent; }
    /// True when this is the type or derives from it.
    bool IsA(const TypeInfo& other) const;
    /// Fields declared by this type (not its bases).
    const std::vector<FieldInfo>& OwnFields() const { return _fields; }
    /// A field of this type or a base, by name; `declaring` receives the type that declares it.
    const FieldInfo* FindField(std::string_view name, const TypeInfo** declaring = nullptr) const;
    /// This type and its bases, most derived first.
    std::vector<const TypeInfo*> Chain() const;

    /// True when a component of this type can be made by name (concrete and default-constructible).
    bool CanCreate() const { return static_cast<bool>(_createComponent) || static_cast<bool>(_createRecord); }
    /// A new component of this type, or null for abstract types and records.
    std::unique_ptr<Component> CreateComponent() const { return _createComponent ? _createComponent() : nullptr; }
    /// The component as a pointer to this type (for the field operations); the component must be one.
    void* Cast(Component* c) const { return _cast(c); }
    const void* Cast(const Component* c) const { return _cast(const_cast<Component*>(c)); }
    /// A new default record of this type (records only), as an owning pointer with its deleter.
    std::shared_ptr<void> CreateRecord() const { return _createRecord ? _createRecord() : nullptr; }

    /// Reads a JSON object into an instance (pointer to this type); unknown keys are errors.
    bool ReadObject(void* obj, const nlohmann::json& value, FieldReader& reader, const std::string& where) const;
    /// Writes every field of an instance as a JSON object.
    nlohmann::json WriteObject(const void* obj, FieldWriter& writer) const;
    /// Copies every field from src to dst (both pointers to this type).
    void CopyObject(const void* src, void* dst, const CloneMap& map) const;

private:
    friend class TypeRegistry;
    template <class T> friend class TypeBuilder;
    std::string _name;
    std::string _fullName;
    std::type_index _type = typeid(void);
    std::optional<std::type_index> _baseType;
    mutable const TypeInfo* _base = nullptr;
    bool _isComponent = false;
    std::vector<FieldInfo> _fields;
    std::function<std::unique_ptr<Component>()> _createComponent;
    std::function<std::shared_ptr<void>()> _createRecord;
    void* (*_cast)(Component*) = nullptr;
};

/// The one table of registered types and enumerations: loading, cloning, lookup by name and dumps use it.
class TypeRegistry {
public:
    static TypeRegistry& Instance();

    /// A type by name: "Tool::Pools" matches the full name; "Pools" prefers the global-namespace type.
    const TypeInfo* Find(std::string_view name) const;
    /// A type by its C++ type, or null when not registered.
    const TypeInfo* Find(std::type_index type) const;
    /// The registered type of a component's dynamic type, or null when that class is not registered.
    const TypeInfo* Of(const Component& c) const;
    /// A plain record type, registered on first use under its C++ name (its static Reflect lists the fields).
    template <class R> const TypeInfo& Record();
    /// Registers a plain record type under a name (GLUESORT_REGISTER_RECORD does this beside the type).
    template <class R> const TypeInfo& RegisterRecord(std::string fullName);
    /// Every registered type, sorted by full name.
    std::vector<const TypeInfo*> All() const;

    /// Registers a component type T with base B; Reflect (when T has one) lists the fields.
    template <class T, class B> const TypeInfo& RegisterComponent(std::string fullName);
    /// Registers the names of an enumeration's values.
    template <class E> void RegisterEnum(std::string name, std::vector<std::pair<std::string, E>> values);
    /// The value names of an enumeration, or null when not registered.
    const EnumInfo* FindEnum(std::type_index type) const;

    /// A readable multi-line dump of an object, its components' fields and its children.
    std::string Dump(const GameObject& object) const;

private:
    friend class TypeInfo;
    TypeRegistry();
    TypeInfo& Add(std::string fullName, std::type_index type);
    void Link() const;
    std::map<std::type_index, std::unique_ptr<TypeInfo>> _types;
    std::map<std::type_index, EnumInfo> _enums;
    mutable bool _linked = true;
};

template <class V, class = void>
struct FieldTraits;

namespace detail {
/// "<value> is outside <min> to <max>; <used> is used", the value quoted short.
std::string OutsideRange(const nlohmann::json& got, double min, double max, double used);
}  // namespace detail

/// Builds a type's field list; used by the static Reflect(TypeBuilder<T>&) of a registered class.
template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : _info(info) {}

    /// A data member as a field; its type must be one of the supported kinds.
    template <class V, class C>
    TypeBuilder& Field(std::string name, V C::*member) {
        static_assert(std::is_base_of_v<C, T>, "the member must belong to the registered type or a base");
        using Tr = FieldTraits<std::remove_cv_t<V>>;
        FieldInfo f;
        f.name = name;
        f.kind = Tr::kind;
        f.typeName = Tr::TypeName();
        f.read = [member](void* obj, const nlohmann::json& j, FieldReader& r, const std::string& where) {
            return Tr::Read(static_cast<T*>(obj)->*member, j, r, where);
        };
        f.write = [member](const void* obj, FieldWriter& w) { return Tr::Write(static_cast<const T*>(obj)->*member, w); };
        f.copy = [member](const void* src, void* dst, const CloneMap& m) {
            Tr::Copy(static_cast<const T*>(src)->*member, static_cast<T*>(dst)->*member, m);
        };
        _info._fields.push_back(std::move(f));
        return *this;
    }

    /// A getter/setter pair as a field (for state kept behind accessors).
    template <class G, class S>
    TypeBuilder& Property(std::string name, G getter, S setter) {
        using V = std::remove_cvref_t<decltype((std::declval<const T&>().*getter)())>;
        using Tr = FieldTraits<V>;
        FieldInfo f;
        f.name = name;
        f.kind = Tr::kind;
        f.typeName = Tr::TypeName();
        f.read = [getter, setter](void* obj, const nlohmann::json& j, FieldReader& r, const std::string& where) {
            T* t = static_cast<T*>(obj);
            V v = (t->*getter)();
            if (!Tr::Read(v, j, r, where)) return false;
            (t->*setter)(v);
            return true;
        };
        f.write = [getter](const void* obj, FieldWriter& w) { return Tr::Write((static_cast<const T*>(obj)->*getter)(), w); };
        f.copy = [getter, setter](const void* src, void* dst, const CloneMap& m) {
            V v = (static_cast<T*>(dst)->*getter)();
            Tr::Copy((static_cast<const T*>(src)->*getter)(), v, m);
            (static_cast<T*>(dst)->*setter)(v);
        };
        _info._fields.push_back(std::move(f));
        return *this;
    }

    /// Gives the field added last the numbers a file may set, both ends included: a number outside
    /// is one error naming the range, and the nearest end is used.
    TypeBuilder& Range(double min, double max) {
        FieldInfo& f = _info._fields.back();
        f.range = std::make_pair(min, max);
        f.read = [inner = std::move(f.read), kind = f.kind, min, max](void* obj, const nlohmann::json& j, FieldReader& r,
                                                                     const std::string& where) {
            // Not a number (or a fraction for an integer): the field's own reader says what it expects.
            if (!j.is_number() || (kind == FieldKind::Int && !j.is_number_integer())) return inner(obj, j, r, where);
            const double v = j.get<double>();
            if (v >= min && v <= max) return inner(obj, j, r, where);
            const double nearest = v < min ? min : max;
            r.Error(where, detail::OutsideRange(j, min, max, nearest));
            inner(obj, kind == FieldKind::Int ? nlohmann::json(static_cast<long long>(nearest)) : nlohmann::json(nearest), r,
                  where);
            return false;
        };
        return *this;
    }

private:
    TypeInfo& _info;
};

namespace detail {
template <class T, class = void>
struct HasReflect : std::false_type {};
template <class T>
struct HasReflect<T, std::void_t<decltype(T::Reflect(std::declval<TypeBuilder<T>&>()))>> : std::true_type {};

std::string SimpleName(const std::string& fullName);
std::string Demangle(const char* mangled);
bool ReadFail(FieldReader& r, const std::string& where, std::string_view expected, const nlohmann::json& got);
}  // namespace detail

// ---- field kinds ----------------------------------------------------------------------------

template <>
struct FieldTraits<bool> {
    static constexpr FieldKind kind = FieldKind::Bool;
    static std::string TypeName() { return "bool"; }
    static bool Read(bool& v, const nlohmann::json& j, FieldReader& r, const std::string& w) {
        if (!j.is_boolean()) return detail::ReadFail(r, w, "true or false", j);
        v = j.get<bool>();
        return true;
    }
    static nlohmann::json Write(const bool& v, FieldWriter&) { return v; }
    static void Copy(const bool& s, bool& d, const CloneMap&) { d = s; }
};

template <class V>
struct FieldTraits<V, std::enable_if_t<std::is_integral_v<V> && !std::is_same_v<V, bool>>> {
    static constexpr FieldKind kind = FieldKind::Int;
    static std::string TypeName() { return "int"; }
    static bool Read(V& v, const nlohmann::json& j, FieldReader& r, const std::string& w) {
        if (!JsonToInteger(j, v))
            return detail::ReadFail(r, w, fmt::format("an integer from {} to {}", static_cast<long long>(std::numeric_limits<V>::min()),
                                                      static_cast<unsigned long long>(std::numeric_limits<V>::max())), j);
        return true;
    }
    static nlohmann::json Write(const V& v, FieldWriter&) { return v; }
    static void Copy(const V& s, V& d, const CloneMap&) { d = s; }
};

template <class V>
struct FieldTraits<V, std::enable_if_t<std::is_floating_point_v<V>>> {
    static constexpr FieldKind kind = FieldKind::Float;
    static std::string TypeName() { return "float"; }
    static bool Read(V& v, const nlohmann::json& j, FieldReader& r, const std::string& w) {
        if (!JsonToNumber(j, v)) return detail::ReadFail(r, w, "a number", j);
        return true;
    }
    static nlohmann::json Write(const V& v, FieldWriter&) { return v; }
    static void Copy(const V& s, V& d, const CloneMap&) { d = s; }
};

template <>
struct FieldTraits<std::string> {
    static constexpr FieldKind kind = FieldKind::String;
    static std::string TypeName() { return "string"; }
    static bool Read(std::string& v, const nlohmann::json& j, FieldReader& r, const std::string& w) {
        if (!j.is_string()) return detail::ReadFail(r, w, "a string", j);
        v = j.get<std::string>();
        return true;
    }
    static nlohmann::json Write(const std::string& v, FieldWriter&) { return v; }
    static void Copy(const std::string& s, std::string& d, const CloneMap&) { d = s; }
};

template <class E>
struct FieldTraits<E, std::enable_if_t<std::is_enum_v<E>>> {
    static constexpr FieldKind kind = FieldKind::Enum;
    static const EnumInfo* Info() { return TypeRegistry::Instance().FindEnum(typeid(E)); }
    static std::string TypeName() {
        const EnumInfo* e = Info();
        return e ? e->name : "enum";
    }
    static bool Read(E& v, const nlohmann::json& j, FieldReader& r, const std::string& w) {
        const EnumInfo* e = Info();
        if (j.is_number_integer()) {
            long long n = j.get<long long>();
            if (e && !e->NameOf(n)) return detail::ReadFail(r, w, "a value of " + e->name, j);
            v = static_cast<E>(n);
            return true;
        }
        if (j.is_string() && e) {
            if (auto n = e->ValueOf(j.get_ref<const std::string&>())) {
                v = static_cast<E>(*n);
                return true;
            }
        }
        return detail::ReadFail(r, w, e ? "a value of " + e->name : std::string("an integer"), j);
    }
    static nlohmann::json Write(const E& v, FieldWriter&) {
        long long n = static_cast<long long>(v);
        if (const EnumInfo* e = Info())
            if (const std::string* s = e->NameOf(n)) return *s;
        return n;
    }
    static void Copy(const E& s, E& d, const CloneMap&) { d = s; }
};

template <class V>
struct FieldTraits<V, std::enable_if_t<std::is_same_v<V, glm::vec2> || std::is_same_v<V, glm::vec3> ||
                                       std::is_same_v<V, glm::vec4>>> {
    static constexpr FieldKind kind = FieldKind::Vector;
    static std::string TypeName() { return "vector" + std::to_string(V::length()); }
    static bool Read(V& v, const nlohmann::json& j, FieldReader& r, const std::string& w) {
        if (!JsonToVec(j, v)) return detail::ReadFail(r, w, "an array of " + std::to_string(V::length()) + " numbers", j);
        return true;
    }
    static nlohmann::json Write(const V& v, FieldWriter&) { return VecToJson(v); }
    static void Copy(const V& s, V& d, const CloneMap&) { d = s; }
};

template <>
struct FieldTraits<glm::quat> {
    static constexpr FieldKind kind = FieldKind::Quaternion;
    static std::string TypeName() { return "rotation"; }
    static bool Read(glm::quat& v, const nlohmann::json& j, FieldReader& r, const std::string& w) {
        if (!JsonToQuat(j, v)) return detail::ReadFail(r, w, "Euler angles [x, y, z] or a quaternion [x, y, z, w]", j);
        return true;
    }
    static nlohmann::json Write(const glm::quat& v, FieldWriter&) { return QuatToJson(v); }
    static void Copy(const glm::quat& s, glm::quat& d, const CloneMap&) { d = s; }
};

template <>
struct FieldTraits<Color> {
    static constexpr FieldKind kind = FieldKind::Color;
    static std::string TypeName() { return "colour"; }
    static bool Read(Color& v, const nlohmann::json& j, FieldReader& r, const std::string& w) {
        if (!JsonToColor(j, v)) return detail::ReadFail(r, w, "a colour [r, g, b, a] or \"#RRGGBB\"", j);
        return true;
    }
    static nlohmann::json Write(const Color& v, FieldWriter&) { return ColorToJson(v); }
    static void Copy(const Color& s, Color& d, const CloneMap&) { d = s; }
};

/// Asset references are written as store paths; assets are shared, so a clone shares them too.
template <class A>
struct FieldTraits<std::shared_ptr<A>, std::enable_if_t<std::is_base_of_v<Asset, A>>> {
    static constexpr FieldKind kind = FieldKind::AssetRef;
    static std::string TypeName() { return "asset"; }
    static bool Read(std::shared_ptr<A>& v, const nlohmann::json& j, FieldReader& r, const std::string& w) {
        if (j.is_null()) {
            v = nullptr;
            return true;
        }
        if (!j.is_string()) return detail::ReadFail(r, w, "an asset path", j);
        const std::string& path = j.get_ref<const std::string&>();
        auto a = std::dynamic_pointer_cast<A>(r.FindAsset(path, typeid(A)));
        if (!a) {
            r.Error(w, r.WhyNoAsset(path, typeid(A)));
            return false;
        }
        v = std::move(a);
        return true;
    }
    static nlohmann::json Write(const std::shared_ptr<A>& v, FieldWriter&) {
        if (!v || v->Path().empty()) return nullptr;
        return v->Path();
    }
    static void Copy(const std::shared_ptr<A>& s, std::shared_ptr<A>& d, const CloneMap&) { d = s; }
};

/// Object, transform and component references, written as the object's path in the file.
template <class T>
struct FieldTraits<Ref<T>, std::enable_if_t<std::is_base_of_v<GameObject, T> || std::is_base_of_v<Component, T>>> {
    static constexpr bool isObject = std::is_base_of_v<GameObject, T>;
    static constexpr FieldKind kind = isObject ? FieldKind::ObjectRef : FieldKind::ComponentRef;
    static std::string TypeName() { return isObject ? "object reference" : "component reference"; }
    static bool Read(Ref<T>& v, const nlohmann::json& j, FieldReader& r, const std::string& w) {
        if (j.is_null()) {
            v = nullptr;
            return true;
        }
        if (!j.is_string()) return detail::ReadFail(r, w, "an object path", j);
        const std::string& path = j.get_ref<const std::string&>();
        GameObject* go = r.FindObject(path);
        if (!go) {
            r.Error(w, "no object at \"" + path + "\" in this file");
            return false;
        }
        if constexpr (isObject) {
            v = go;
        } else {
            T* c = go->GetComponent<T>();
            if (!c) {
                r.Error(w, "object \"" + path + "\" has no component of the field's type");
                return false;
            }
            v = c;
        }
        return true;
    }
    static nlohmann::json Write(const Ref<T>& v, FieldWriter& w) {
        T* p = v.Get();
        if (!p) return nullptr;
        const GameObject* go;
        if constexpr (isObject)
            go = p;
        else
            go = p->GetGameObject();
        auto path = w.PathOf(*go);
        if (!path) return nullptr;
        return *path;
    }
    static void Copy(const Ref<T>& s, Ref<T>& d, const CloneMap& m) {
        T* p = s.Get();
        d = p ? static_cast<T*>(m.Map(p)) : nullptr;
    }
};

template <class V>
struct FieldTraits<std::vector<V>> {
    using Inner = FieldTraits<V>;
    static constexpr FieldKind kind = FieldKind::List;
    static std::string TypeName() { return "list of " + Inner::TypeName(); }
    static bool Read(std::vector<V>& v, const nlohmann::json& j, FieldReader& r, const std::string& w) {
        if (!j.is_array()) return detail::ReadFail(r, w, "a list", j);
        std::vector<V> out(j.size());
        bool ok = true;
        // A bad element keeps its default and the rest of the list still loads.
        for (size_t i = 0; i < j.size(); ++i) ok &= Inner::Read(out[i], j[i], r, w + "[" + std::to_string(i) + "]");
        v = std::move(out);
        return ok;
    }
    static nlohmann::json Write(const std::vector<V>& v, FieldWriter& w) {
        auto a = nlohmann::json::array();
        for (const auto& e : v) a.push_back(Inner::Write(e, w));
        return a;
    }
    static void Copy(const std::vector<V>& s, std::vector<V>& d, const CloneMap& m) {
        d.resize(s.size());
        for (size_t i = 0; i < s.size(); ++i) Inner::Copy(s[i], d[i], m);
    }
};

/// Plain records: classes with a static Reflect that are not components (a row of a table, say).
template <class R>
struct FieldTraits<R, std::enable_if_t<std::is_class_v<R> && !std::is_base_of_v<Component, R> && detail::HasReflect<R>::value>> {
    static constexpr FieldKind kind = FieldKind::Record;
    static const TypeInfo& Info() { return TypeRegistry::Instance().Record<R>(); }
    static std::string TypeName() { return Info().Name(); }
    static bool Read(R& v, const nlohmann::json& j, FieldReader& r, const std::string& w) {
        if (!j.is_object()) return detail::ReadFail(r, w, "an object of " + Info().Name(), j);
        return Info().ReadObject(&v, j, r, w);
    }
    static nlohmann::json Write(const R& v, FieldWriter& w) { return Info().WriteObject(&v, w); }
    static void Copy(const R& s, R& d, const CloneMap& m) { Info().CopyObject(&s, &d, m); }
};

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
    template <class F>
    explicit TypeRegistrar(F&& f) { f(TypeRegistry::Instance()); }
};
}  // namespace detail

}  // namespace engine

#define GLUESORT_CONCAT_INNER(a, b) a##b
#define GLUESORT_CONCAT(a, b) GLUESORT_CONCAT_INNER(a, b)

/// Registers a component class and its base, beside the class (in its .cpp, at namespace scope).
/// Write the type as it is named from the global namespace ("Tool::Pools"); that is its full name.
#define GLUESORT_REGISTER_COMPONENT(Type, BaseType)                                                 \
    static const ::engine::detail::TypeRegistrar GLUESORT_CONCAT(gluesortTypeRegistrar_, __LINE__)( \
        [](::engine::TypeRegistry& r) { r.RegisterComponent<Type, BaseType>(#Type); })

/// Registers a plain record type beside it, so that data records can name it.
#define GLUESORT_REGISTER_RECORD(Type)                                                               \
    static const ::engine::detail::TypeRegistrar GLUESORT_CONCAT(gluesortRecordRegistrar_, __LINE__)( \
        [](::engine::TypeRegistry& r) { r.RegisterRecord<Type>(#Type); })

/// Registers the value names of an enumeration: GLUESORT_REGISTER_ENUM(BallType, {{"Left", BallType::Left}, ...}).
#define GLUESORT_REGISTER_ENUM(Type, ...)                                                          \
    static const ::engine::detail::TypeRegistrar GLUESORT_CONCAT(gluesortEnumRegistrar_, __LINE__)( \
        [](::engine::TypeRegistry& r) { r.RegisterEnum<Type>(#Type, __VA_ARGS__); })
