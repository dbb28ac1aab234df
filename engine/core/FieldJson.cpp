/*
 * Converts JSON values to and from colours, vectors and rotations, and shortens JSON text for
 * error messages. The readers share Numbers, which demands an exact array length, so the length
 * alone tells which form a value is in. Each reader gathers its result in locals, so a failed read
 * returns false and leaves the caller's output as it was.
 */
#include "engine/core/FieldJson.h"

#include "engine/core/MathUtil.h"

namespace engine {

namespace {
// N comes from the caller's buffer, so float[3] accepts three numbers and no other length. A
// failure can leave the buffer partly filled: [1, 2, "x"] stores 1 and 2 first. Callers therefore
// pass a scratch array.
template <int N>
bool Numbers(const nlohmann::json& j, float (&out)[N]) {
    if (!j.is_array() || j.size() != N) return false;
    for (int i = 0; i < N; ++i) {
        if (!JsonToNumber(j[static_cast<size_t>(i)], out[i])) return false;
    }
    return true;
}
// Appends until the text passes the limit; every level adds a character, so the depth stays below it.
void AppendQuoted(const nlohmann::json& j, std::string& out, size_t limit) {
    // Past the limit nested calls add nothing, but callers on the way out still add their closing
    // brackets. QuoteJson trims that excess.
    if (out.size() > limit) return;
    if (j.is_array() || j.is_object()) {
        out += j.is_array() ? '[' : '{';
        bool first = true;
        for (auto it = j.begin(); it != j.end() && out.size() <= limit; ++it) {
            if (!first) out += ',';
            first = false;
            if (j.is_object()) {
                AppendQuoted(it.key(), out, limit);
                out += ':';
            }
            AppendQuoted(*it, out, limit);
        }
        out += j.is_array() ? ']' : '}';
    } else if (j.is_string() && j.get_ref<const std::string&>().size() > limit) {
        out += nlohmann::json(j.get_ref<const std::string&>().substr(0, limit)).dump();
    } else {
        out += j.dump();
    }
}
}  // namespace

std::string QuoteJson(const nlohmann::json& value, size_t maxChars) {
    std::string out;
    AppendQuoted(value, out, maxChars);
    // With the default of 40, a text of 41 characters keeps its first 37 and gains the dots,
    // ending at exactly 40.
    if (out.size() > maxChars) out = out.substr(0, maxChars > 3 ? maxChars - 3 : 0) + "...";
    return out;
}

bool JsonToColor(const nlohmann::json& j, Color& out) {
    if (j.is_string()) {
        auto c = Color::FromHtml(j.get_ref<const std::string&>());
        if (!c) return false;
        out = *c;
        return true;
    }
    float v4[4];
    if (Numbers(j, v4)) {
        out = {v4[0], v4[1], v4[2], v4[3]};
        return true;
    }
    float v3[3];
    if (Numbers(j, v3)) {
        // Three numbers carry no alpha, so the colour is made opaque.
        out = {v3[0], v3[1], v3[2], 1.0f};
        return true;
    }
    return false;
}

bool JsonToVec(const nlohmann::json& j, glm::vec2& out) {
    float v[2];
    if (!Numbers(j, v)) return false;
    out = {v[0], v[1]};
    return true;
}
bool JsonToVec(const nlohmann::json& j, glm::vec3& out) {
    float v[3];
    if (!Numbers(j, v)) return false;
    out = {v[0], v[1], v[2]};
    return true;
}
bool JsonToVec(const nlohmann::json& j, glm::vec4& out) {
    float v[4];
    if (!Numbers(j, v)) return false;
    out = {v[0], v[1], v[2], v[3]};
    return true;
}

bool JsonToQuat(const nlohmann::json& j, glm::quat& out) {
    float e[3];
    if (Numbers(j, e)) {
        out = math::EulerToQuat({e[0], e[1], e[2]});
        return true;
    }
    float q[4];
    if (!Numbers(j, q)) return false;
    // The glm constructor takes w first while the JSON holds it last, hence q[3] in front.
    glm::quat r(q[3], q[0], q[1], q[2]);
    float len = glm::length(r);
    // A near-zero quaternion such as [0, 0, 0, 0] has no direction to normalise, and squaring huge
    // components can overflow the length to infinity. Both are refused.
    if (!(len > 1e-6f) || !std::isfinite(len)) return false;
    // Unit quaternions as written stay bit for bit; only hand-written ones are normalised.
    out = std::abs(len - 1.0f) > 1e-5f ? r / len : r;
    return true;
}

nlohmann::json ColorToJson(const Color& c) { return nlohmann::json::array({c.r, c.g, c.b, c.a}); }
nlohmann::json VecToJson(const glm::vec2& v) { return nlohmann::json::array({v.x, v.y}); }
nlohmann::json VecToJson(const glm::vec3& v) { return nlohmann::json::array({v.x, v.y, v.z}); }
nlohmann::json VecToJson(const glm::vec4& v) { return nlohmann::json::array({v.x, v.y, v.z, v.w}); }
nlohmann::json QuatToJson(const glm::quat& q) { return nlohmann::json::array({q.x, q.y, q.z, q.w}); }

}  // namespace engine
