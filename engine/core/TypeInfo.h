#pragma once
// The type table's records: field and type descriptions, the registry and the builder a class's
// Reflect hook fills. Field kinds are in FieldTraits.h; registration and its macros in TypeRegistry.h.
#include "engine/core/Asset.h"
#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/FieldJson.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

#include <nlohmann/json.hpp>

#include <functional>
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
enum class FieldKind {
    Bool,
    Int,
    Float,
    String,
    Enum,
    Vector,
    Quaternion,
    Color,
    AssetRef,
    ObjectRef,
    ComponentRef,
    List,
    Record
};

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
    template <class T>
    friend class TypeBuilder;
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
    template <class R>
    const TypeInfo& Record();
    /// Registers a plain record type under a name (GLUESORT_REGISTER_RECORD does this beside the type).
    template <class R>
    const TypeInfo& RegisterRecord(std::string fullName);
    /// Every registered type, sorted by full name.
    std::vector<const TypeInfo*> All() const;

    /// Registers a component type T with base B; Reflect (when T has one) lists the fields.
    template <class T, class B>
    const TypeInfo& RegisterComponent(std::string fullName);
    /// Registers the names of an enumeration's values.
    template <class E>
    void RegisterEnum(std::string name, std::vector<std::pair<std::string, E>> values);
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
        f.name = std::move(name);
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
        f.name = std::move(name);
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

}  // namespace engine
