#pragma once
#include "engine/core/Color.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>

namespace engine {

/// A number the floating type holds: finite and, for float, within its range; false on anything else.
template <class F>
bool JsonToNumber(const nlohmann::json& j, F& out) {
    if (!j.is_number()) return false;
    const double v = j.get<double>();
    if (!(v >= std::numeric_limits<F>::lowest() && v <= std::numeric_limits<F>::max())) return false;
    out = static_cast<F>(v);
    return true;
}
/// An integer the integral type holds; false on fractions, other kinds and integers past its range.
template <class I>
bool JsonToInteger(const nlohmann::json& j, I& out) {
    if (j.is_number_unsigned()) {
        const uint64_t v = j.get<uint64_t>();
        if (v > static_cast<uint64_t>(std::numeric_limits<I>::max())) return false;
        out = static_cast<I>(v);
        return true;
    }
    if (!j.is_number_integer()) return false;
    const int64_t v = j.get<int64_t>();
    if constexpr (std::is_signed_v<I>) {
        if (v < static_cast<int64_t>(std::numeric_limits<I>::min()) || v > static_cast<int64_t>(std::numeric_limits<I>::max()))
            return false;
    } else {
        if (v < 0 || static_cast<uint64_t>(v) > static_cast<uint64_t>(std::numeric_limits<I>::max())) return false;
    }
    out = static_cast<I>(v);
    return true;
}

/// [r, g, b] or [r, g, b, a] from 0 to 1, or "#RRGGBB" / "#RRGGBBAA"; false on anything else.
bool JsonToColor(const nlohmann::json& j, Color& out);
/// An array of exactly N numbers.
bool JsonToVec(const nlohmann::json& j, glm::vec2& out);
bool JsonToVec(const nlohmann::json& j, glm::vec3& out);
bool JsonToVec(const nlohmann::json& j, glm::vec4& out);
/// Three numbers are Euler angles in degrees (z, then x, then y); four are x, y, z, w.
bool JsonToQuat(const nlohmann::json& j, glm::quat& out);

/// A value's compact JSON text for an error message, cut to at most maxChars (ending "..." when cut);
/// it costs no more than that however large or deeply nested the value is.
std::string QuoteJson(const nlohmann::json& value, size_t maxChars = 40);

nlohmann::json ColorToJson(const Color& c);
nlohmann::json VecToJson(const glm::vec2& v);
nlohmann::json VecToJson(const glm::vec3& v);
nlohmann::json VecToJson(const glm::vec4& v);
/// Written as x, y, z, w so that a round trip keeps the rotation exactly.
nlohmann::json QuatToJson(const glm::quat& q);

}  // namespace engine
