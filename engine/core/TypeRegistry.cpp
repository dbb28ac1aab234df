/*
 * Keeps one process-wide table of type records and answers lookups by name, by C++ type and by a
 * component's dynamic type. Each record holds field operations, and walking from a record to its
 * base lets reading, writing and copying cover inherited fields too. Base pointers are filled in
 * lazily: adding a type marks the table unlinked, and the next lookup or base query links it
 * again. Dump combines these pieces, finding each component's record and printing its fields
 * through their write operations.
 */
#include "engine/core/TypeRegistry.h"

#include "engine/core/Behaviour.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Transform.h"

#include <cxxabi.h>
#include <fmt/format.h>

#include <algorithm>
#include <cstdlib>

namespace engine {

namespace detail {

// Cuts after the last "::", so "Assets::Tool::Pools" gives "Pools"; a name without "::" comes back
// whole.
std::string SimpleName(const std::string& fullName) {
    auto colon = fullName.rfind("::");
    return colon == std::string::npos ? fullName : fullName.substr(colon + 2);
}

// The demangler allocates its result with malloc, so the text is copied before free. On failure
// the mangled name is returned, and freeing the null pointer does nothing.
std::string Demangle(const char* mangled) {
    int status = 0;
    char* d = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string out = status == 0 && d ? d : mangled;
    std::free(d);
    return out;
}

// Always returns false, so a field reader can report the problem and fail in one return statement.
bool ReadFail(FieldReader& r, const std::string& where, std::string_view expected, const nlohmann::json& got) {
    r.Error(where, fmt::format("expected {}, found {}", expected, QuoteJson(got)));
    return false;
}

std::string OutsideRange(const nlohmann::json& got, double min, double max, double used) {
    return fmt::format("{} is outside {} to {}; {} is used", QuoteJson(got), min, max, used);
}

}  // namespace detail

// The pointer refers into `values` and lasts only as long as that list is unchanged. If two names
// share a value, the first listed wins.
const std::string* EnumInfo::NameOf(long long v) const {
    for (auto& [n, value] : values)
        if (value == v) return &n;
    return nullptr;
}

std::optional<long long> EnumInfo::ValueOf(std::string_view n) const {
    for (auto& [name, value] : values)
        if (name == n) return value;
    return std::nullopt;
}

// ---- TypeInfo -------------------------------------------------------------------------------

const TypeInfo* TypeInfo::Base() const {
    // The base may have been registered after this type, so pending links are resolved before the
    // pointer is read.
    TypeRegistry::Instance().Link();
    return _base;
}

// Compares record addresses, which works because the table holds one record per C++ type.
bool TypeInfo::IsA(const TypeInfo& other) const {
    for (const TypeInfo* t = this; t; t = t->Base())
        if (t == &other) return true;
    return false;
}

std::vector<const TypeInfo*> TypeInfo::Chain() const {
    std::vector<const TypeInfo*> out;
    for (const TypeInfo* t = this; t; t = t->Base()) out.push_back(t);
    return out;
}

// Searches from the most derived type upwards, so a field hides a base's field of the same name.
// `declaring` is left untouched when nothing is found.
const FieldInfo* TypeInfo::FindField(std::string_view name, const TypeInfo** declaring) const {
    for (const TypeInfo* t = this; t; t = t->Base())
        for (const FieldInfo& f : t->_fields)
            if (f.name == name) {
                if (declaring) *declaring = t;
                return &f;
            }
    return nullptr;
}

// Carries on after a bad key or value, so one pass reports all the problems and the good fields
// are still set. Keys extend the path: "Count" inside "_rows[2]" is reported as "_rows[2].Count".
bool TypeInfo::ReadObject(void* obj, const nlohmann::json& value, FieldReader& reader, const std::string& where) const {
    bool ok = true;
    for (auto& [key, v] : value.items()) {
        std::string at = where.empty() ? key : where + "." + key;
        const FieldInfo* f = FindField(key);
        if (!f) {
            reader.Error(at, fmt::format("{} has no field of this name", _name));
            ok = false;
            continue;
        }
        // `&=` still calls read after an earlier failure, where a short-circuiting && would skip
        // the remaining fields.
        ok &= f->read(obj, v, reader, at);
    }
    return ok;
}

nlohmann::json TypeInfo::WriteObject(const void* obj, FieldWriter& writer) const {
    auto out = nlohmann::json::object();
    for (const TypeInfo* t = this; t; t = t->Base())
        for (const FieldInfo& f : t->_fields) out[f.name] = f.write(obj, writer);
    return out;
}

void TypeInfo::CopyObject(const void* src, void* dst, const CloneMap& map) const {
    for (const TypeInfo* t = this; t; t = t->Base())
        for (const FieldInfo& f : t->_fields) f.copy(src, dst, map);
}

// ---- TypeRegistry ---------------------------------------------------------------------------

TypeRegistry& TypeRegistry::Instance() {
    static TypeRegistry registry;
    return registry;
}

TypeRegistry::TypeRegistry() {
    // Component is the root of the chain and has no base, so its record is filled by hand; its
    // cast returns the pointer unchanged.
    TypeInfo& component = Add("engine::Component", typeid(Component));
    component._isComponent = true;
    component._cast = [](Component* c) -> void* { return c; };
    RegisterComponent<Transform, Component>("engine::Transform");
    RegisterComponent<Behaviour, Component>("engine::Behaviour");
    // Behaviour keeps its switch private; the property reaches it through its accessors.
    TypeBuilder<Behaviour> b(*_types.at(typeid(Behaviour)));
    b.Property("enabled", &Behaviour::Enabled, &Behaviour::SetEnabled);
}

// A leading "::" is dropped, so "::Pools" is stored as "Pools". The returned reference survives
// the move into the map because only ownership moves, not the record. Adding the same type again
// destroys its earlier record.
TypeInfo& TypeRegistry::Add(std::string fullName, std::type_index type) {
    if (fullName.rfind("::", 0) == 0) fullName.erase(0, 2);
    auto info = std::make_unique<TypeInfo>();
    info->_fullName = fullName;
    info->_name = detail::SimpleName(fullName);
    info->_type = type;
    TypeInfo& ref = *info;
    _types[type] = std::move(info);
    _linked = false;
    return ref;
}

// Resolves base types to record pointers once after each batch of additions, so registration order
// doesn't matter. A base that isn't registered leaves null, which ends the chain there.
void TypeRegistry::Link() const {
    if (_linked) return;
    _linked = true;
    for (auto& [type, info] : _types) {
        if (!info->_baseType) continue;
        auto it = _types.find(*info->_baseType);
        info->_base = it == _types.end() ? nullptr : it->second.get();
    }
}

const TypeInfo* TypeRegistry::Find(std::string_view name) const {
    Link();
    if (name.rfind("::", 0) == 0) name.remove_prefix(2);
    const bool qualified = name.find("::") != std::string_view::npos;
    const TypeInfo* best = nullptr;
    for (auto& [type, info] : _types) {
        if (qualified) {
            if (info->_fullName == name) return info.get();
            continue;
        }
        if (info->_name != name) continue;
        // The game's own classes live in the global namespace and win over namesakes elsewhere.
        if (info->_fullName == name) return info.get();
        // Among namesakes in namespaces the alphabetically first full name wins, so the answer
        // doesn't depend on the map's type_index order.
        if (!best || info->_fullName < best->_fullName) best = info.get();
    }
    return best;
}

const TypeInfo* TypeRegistry::Find(std::type_index type) const {
    Link();
    auto it = _types.find(type);
    return it == _types.end() ? nullptr : it->second.get();
}

// typeid on a reference to a polymorphic object gives its dynamic class. An unregistered subclass
// yields null, not its nearest registered base.
const TypeInfo* TypeRegistry::Of(const Component& c) const { return Find(typeid(c)); }

std::vector<const TypeInfo*> TypeRegistry::All() const {
    Link();
    std::vector<const TypeInfo*> out;
    for (auto& [type, info] : _types) out.push_back(info.get());
    // The map is ordered by type_index, which follows no readable order, hence the sort.
    std::sort(out.begin(), out.end(), [](auto* a, auto* b) { return a->FullName() < b->FullName(); });
    return out;
}

const EnumInfo* TypeRegistry::FindEnum(std::type_index type) const {
    auto it = _enums.find(type);
    return it == _enums.end() ? nullptr : &it->second;
}

// ---- Dump -----------------------------------------------------------------------------------

namespace {

// Names referenced objects by their path from the dumped root. An object outside that hierarchy
// still gets a marked name instead of nothing, so the reference shows up in the dump.
class DumpWriter : public FieldWriter {
public:
    explicit DumpWriter(const GameObject& root) : _root(root) {}
    std::optional<std::string> PathOf(const GameObject& object) override {
        std::vector<const std::string*> names;
        // Climbs from the object to the root collecting names, then joins them in reverse: Region1
        // under the root Board gives "Board/Region1".
        for (const GameObject* g = &object; g; g = g->ParentObject()) {
            names.push_back(&g->Name());
            if (g == &_root) {
                std::string path;
                for (auto it = names.rbegin(); it != names.rend(); ++it) path += (path.empty() ? "" : "/") + **it;
                return path;
            }
        }
        return "<outside> " + object.Name();
    }

private:
    const GameObject& _root;
};

std::string Vec(const glm::vec3& v) { return fmt::format("({}, {}, {})", v.x, v.y, v.z); }

void DumpObject(const TypeRegistry& reg, const GameObject& go, DumpWriter& w, int depth, std::string& out) {
    std::string pad(static_cast<size_t>(depth) * 2, ' ');
    out += fmt::format("{}{} (tag {}, layer {}, {})\n", pad, go.Name(), go.Tag(), go.Layer(),
                       go.ActiveSelf() ? "active" : "inactive");
    const Transform* t = go.GetTransform();
    out += fmt::format("{}  Transform position {} rotation {} scale {}\n", pad, Vec(t->LocalPosition()),
                       Vec(t->LocalEulerAngles()), Vec(t->LocalScale()));
    for (const auto& c : go.Components()) {
        // The transform was already printed above.
        if (c.get() == t) continue;
        const TypeInfo* info = reg.Of(*c);
        const Component& part = *c;
        std::string name = info ? info->FullName() : detail::Demangle(typeid(part).name()) + " (not registered)";
        out += fmt::format("{}  {}\n", pad, name);
        if (!info) continue;
        const void* obj = nullptr;
        for (const TypeInfo* ti : info->Chain()) {
            // Field operations expect a pointer to the declaring type, so the component is cast
            // afresh for each type in the chain.
            obj = ti->Cast(c.get());
            for (const FieldInfo& f : ti->OwnFields())
                out += fmt::format("{}    {} = {}\n", pad, f.name, f.write(obj, w).dump());
        }
    }
    // Children share the same writer, so their paths still start at the dump's root.
    for (const auto& ch : go.Children()) DumpObject(reg, *ch, w, depth + 1, out);
}

}  // namespace

std::string TypeRegistry::Dump(const GameObject& object) const {
    DumpWriter w(object);
    std::string out;
    DumpObject(*this, object, w, 0, out);
    return out;
}

}  // namespace engine
