#pragma once
#include "engine/core/Color.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

namespace engine {

/// [r, g, b] or [r, g, b, a] from 0 to 1, or "#RRGGBB" / "#RRGGBBAA"; false on anything else.
bool JsonToColor(const nlohmann::json& j, Color& out);
/// An array of exactly N numbers.
bool JsonToVec(const nlohmann::json& j, glm::vec2& out);
bool JsonToVec(const nlohmann::json& j, glm::vec3& out);
bool JsonToVec(const nlohmann::json& j, glm::vec4& out);
/// Three numbers are Euler angles in degrees (z, then x, then y); four are x, y, z, w.
bool JsonToQuat(const nlohmann::json& j, glm::quat& out);

nlohmann::json ColorToJson(const Color& c);
nlohmann::json VecToJson(const glm::vec2& v);
nlohmann::json VecToJson(const glm::vec3& v);
nlohmann::json VecToJson(const glm::vec4& v);
/// Written as x, y, z, w so that a round trip keeps the rotation exactly.
nlohmann::json QuatToJson(const glm::quat& q);

}  // namespace engine
