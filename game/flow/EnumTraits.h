#pragma once
// Names and values of a game enumeration, declared once beside it and read both by the state
// machine and by the engine's enumeration table (which the scene files use).
#include <algorithm>
#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

/// One named value of an enumeration.
template <class E>
struct EnumEntry {
    std::string_view Name;
    E Value;
};

/// Specialise for each enumeration with `static constexpr std::array<EnumEntry<E>, N> Values`
/// (listed in ascending order of value).
template <class E>
struct EnumTraits;

/// True for enumerations that declare their names through EnumTraits.
template <class E>
concept NamedEnum = requires {
    EnumTraits<E>::Values;
};

/// The enumeration's values in ascending order of value.
template <NamedEnum E>
std::vector<E> EnumValues() {
    std::vector<E> out;
    for (const auto& e : EnumTraits<E>::Values) out.push_back(e.Value);
    std::stable_sort(out.begin(), out.end(), [](E a, E b) { return a < b; });
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

/// The value with this exact (case-sensitive) name; false when there is none.
template <NamedEnum E>
bool EnumTryParse(std::string_view name, E& out) {
    for (const auto& e : EnumTraits<E>::Values)
        if (e.Name == name) {
            out = e.Value;
            return true;
        }
    return false;
}

/// The name of a value, or its number when it has no name.
template <NamedEnum E>
std::string EnumName(E value) {
    for (const auto& e : EnumTraits<E>::Values)
        if (e.Value == value) return std::string(e.Name);
    return std::to_string(static_cast<long long>(value));
}

/// The pairs the engine's enumeration table takes (GLUESORT_REGISTER_ENUM).
template <NamedEnum E>
std::vector<std::pair<std::string, E>> EnumTableEntries() {
    std::vector<std::pair<std::string, E>> out;
    for (const auto& e : EnumTraits<E>::Values) out.emplace_back(std::string(e.Name), e.Value);
    return out;
}
