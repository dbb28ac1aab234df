#pragma once
// How each kind of field value is read from a file, written and copied (FieldTraits<V>).
#include "engine/core/TypeInfo.h"

#include <fmt/format.h>

#include <limits>

namespace engine {

// ---- field kinds ----------------------------------------------------------------------------

template <>
struct FieldTraits<bool> {
    static constexpr FieldKind kind = FieldKind::Bool;
    static std::string TypeName() { return "bool"; }
    // Strict on purpose of type: the numbers 0 and 1 are refused, as are the strings "true" and
    // "false".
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
            return detail::ReadFail(
                r, w,
                fmt::format("an integer from {} to {}", static_cast<long long>(std::numeric_limits<V>::min()),
                            static_cast<unsigned long long>(std::numeric_limits<V>::max())),
                j);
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
        // Integers are accepted as well, so 3 loads as 3.0. A value outside V's range fails, such
        // as 1e39 for a float.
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

// Enums load from a name or a number. What is accepted depends on whether the registry has an
// EnumInfo for E.
template <class E>
struct FieldTraits<E, std::enable_if_t<std::is_enum_v<E>>> {
    static constexpr FieldKind kind = FieldKind::Enum;
    // Null when E is not registered. The other methods allow for that and fall back to plain
    // integers.
    static const EnumInfo* Info() { return TypeRegistry::Instance().FindEnum(typeid(E)); }
    static std::string TypeName() {
        const EnumInfo* e = Info();
        return e ? e->name : "enum";
    }
    static bool Read(E& v, const nlohmann::json& j, FieldReader& r, const std::string& w) {
        const EnumInfo* e = Info();
        if (j.is_number_integer()) {
            long long n = j.get<long long>();
            // A registered enum takes just the numbers that have a name; an unregistered one has
            // nothing to check against and takes the integer as it is.
            if (e && !e->NameOf(n)) return detail::ReadFail(r, w, "a value of " + e->name, j);
            v = static_cast<E>(n);
            return true;
        }
        // Names need the registry. An unknown name, or a string for an unregistered enum, falls
        // through to the failure below.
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
        // The name is preferred, since a file that holds names still loads correctly after the
        // enum's values are renumbered. A value without a name is written as its number.
        if (const EnumInfo* e = Info())
            if (const std::string* s = e->NameOf(n)) return *s;
        return n;
    }
    static void Copy(const E& s, E& d, const CloneMap&) { d = s; }
};

template <class V>
struct FieldTraits<
    V, std::enable_if_t<std::is_same_v<V, glm::vec2> || std::is_same_v<V, glm::vec3> || std::is_same_v<V, glm::vec4>>> {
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
    // Writes four numbers whatever form was read, so Euler angles such as [0, 90, 0] come back
    // from a save as a quaternion.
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
    // Writes the four-number array even when the colour was read from an HTML string.
    static nlohmann::json Write(const Color& v, FieldWriter&) { return ColorToJson(v); }
    static void Copy(const Color& s, Color& d, const CloneMap&) { d = s; }
};

/// Asset references are written as store paths; assets are shared, so a clone shares them too.
template <class A>
struct FieldTraits<std::shared_ptr<A>, std::enable_if_t<std::is_base_of_v<Asset, A>>> {
    static constexpr FieldKind kind = FieldKind::AssetRef;
    static std::string TypeName() { return "asset"; }
    static bool Read(std::shared_ptr<A>& v, const nlohmann::json& j, FieldReader& r, const std::string& w) {
        // An explicit null clears the reference and counts as success, unlike a path that leads
        // nowhere.
        if (j.is_null()) {
            v = nullptr;
            return true;
        }
        if (!j.is_string()) return detail::ReadFail(r, w, "an asset path", j);
        const std::string& path = j.get_ref<const std::string&>();
        // The cast gives null both for a missing asset and for one that is not an A, so one branch
        // handles both and WhyNoAsset words the reason. The field then keeps its earlier value.
        auto a = std::dynamic_pointer_cast<A>(r.FindAsset(path, typeid(A)));
        if (!a) {
            r.Error(w, r.WhyNoAsset(path, typeid(A)));
            return false;
        }
        v = std::move(a);
        return true;
    }
    static nlohmann::json Write(const std::shared_ptr<A>& v, FieldWriter&) {
        // An asset without a path cannot be named in a file, so the reference is saved as null.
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
        if constexpr (isObject) go = p;
        else go = p->GetGameObject();
        auto path = w.PathOf(*go);
        if (!path) return nullptr;
        return *path;
    }
    static void Copy(const Ref<T>& s, Ref<T>& d, const CloneMap& m) {
        T* p = s.Get();
        d = p ? static_cast<T*>(m.Map(p)) : nullptr;
    }
};

// Handles lists by delegating each element to the traits of V, so lists of records, references or
// further lists work alike.
template <class V>
struct FieldTraits<std::vector<V>> {
    using Inner = FieldTraits<V>;
    static constexpr FieldKind kind = FieldKind::List;
    static std::string TypeName() { return "list of " + Inner::TypeName(); }
    static bool Read(std::vector<V>& v, const nlohmann::json& j, FieldReader& r, const std::string& w) {
        if (!j.is_array()) return detail::ReadFail(r, w, "a list", j);
        // Builds the new list aside with default elements, which V must therefore allow. A value
        // that is no array has already returned, leaving the old list alone.
        std::vector<V> out(j.size());
        // Collected with &= so that reading goes on after a failure and each bad element is
        // reported under its own index. For ints, [1, "x", 3] reports w[1], yields 1, 0, 3 and
        // returns false.
        bool ok = true;
        // A bad element keeps its default and the rest of the list still loads.
        for (size_t i = 0; i < j.size(); ++i) ok &= Inner::Read(out[i], j[i], r, w + "[" + std::to_string(i) + "]");
        // The list is replaced even when some elements failed, so false here does not mean that
        // the field is unchanged.
        v = std::move(out);
        return ok;
    }
    static nlohmann::json Write(const std::vector<V>& v, FieldWriter& w) {
        // Starting from an explicit array makes an empty list come out as [] and not as null.
        auto a = nlohmann::json::array();
        for (const auto& e : v) a.push_back(Inner::Write(e, w));
        return a;
    }
    static void Copy(const std::vector<V>& s, std::vector<V>& d, const CloneMap& m) {
        // Copies element by element because assigning the whole vector would bypass the clone map
        // for references held inside.
        d.resize(s.size());
        for (size_t i = 0; i < s.size(); ++i) Inner::Copy(s[i], d[i], m);
    }
};

/// Plain records: classes with a static Reflect that are not components (a row of a table, say).
template <class R>
struct FieldTraits<R,
                   std::enable_if_t<std::is_class_v<R> && !std::is_base_of_v<Component, R> && detail::HasReflect<R>::value>> {
    static constexpr FieldKind kind = FieldKind::Record;
    // The record's TypeInfo comes from the registry and drives reading, writing and copying, so
    // this struct knows nothing of R's fields.
    static const TypeInfo& Info() { return TypeRegistry::Instance().Record<R>(); }
    static std::string TypeName() { return Info().Name(); }
    static bool Read(R& v, const nlohmann::json& j, FieldReader& r, const std::string& w) {
        if (!j.is_object()) return detail::ReadFail(r, w, "an object of " + Info().Name(), j);
        // Passing w on lets errors in the record's fields be located from the outer field.
        return Info().ReadObject(&v, j, r, w);
    }
    static nlohmann::json Write(const R& v, FieldWriter& w) { return Info().WriteObject(&v, w); }
    // Hands the clone map on instead of assigning the struct, for the sake of references among the
    // record's fields.
    static void Copy(const R& s, R& d, const CloneMap& m) { Info().CopyObject(&s, &d, m); }
};

}  // namespace engine
