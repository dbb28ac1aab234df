#include "engine/assets/ProjectSettings.h"

#include "engine/assets/AssetJson.h"
#include "engine/core/EngineConstants.h"
#include "engine/core/FieldJson.h"
#include "engine/core/Log.h"

#include <fmt/format.h>

#include <glm/common.hpp>
#include <glm/vector_relational.hpp>

#include <algorithm>
#include <functional>

namespace engine {

namespace {
// Built on first use, so it does not depend on the order in which static objects are initialised.
// SetCurrent assigns into this same object, so a reference from Current stays valid but shows the
// new values.
ProjectSettings& CurrentSettings() {
    static ProjectSettings settings;
    return settings;
}
// LayerToName returns a reference, so its fallback has to outlive the call.
const std::string kEmpty;
// Guards both the array indexing and the shifts by layer number below.
bool IsLayer(int layer) { return layer >= 0 && layer < kLayerCount; }
}  // namespace

ProjectSettings::ProjectSettings() {
    _layers[0] = "Default";
    _tags = {"Untagged", "MainCamera"};
    // All bits set means every pair collides; a settings file can only clear bits.
    _collide.fill(0xffffffffu);
}

const ProjectSettings& ProjectSettings::Current() { return CurrentSettings(); }
void ProjectSettings::SetCurrent(const ProjectSettings& settings) { CurrentSettings() = settings; }

int ProjectSettings::NameToLayer(std::string_view name) const {
    // Unnamed layers hold an empty string, so without this check an empty name would match the
    // first of them.
    if (name.empty()) return -1;
    // If two layers share a name, the lowest index wins.
    for (int i = 0; i < kLayerCount; ++i)
        if (_layers[static_cast<size_t>(i)] == name) return i;
    return -1;
}

const std::string& ProjectSettings::LayerToName(int layer) const {
    return IsLayer(layer) ? _layers[static_cast<size_t>(layer)] : kEmpty;
}

uint32_t ProjectSettings::GetMask(std::initializer_list<std::string_view> names) const {
    // Names on layers 0 and 8 give 1 | 256 = 257.
    uint32_t mask = 0;
    for (auto n : names)
        if (int l = NameToLayer(n); l >= 0) mask |= 1u << l;
    return mask;
}

bool ProjectSettings::HasTag(std::string_view tag) const { return std::find(_tags.begin(), _tags.end(), tag) != _tags.end(); }

bool ProjectSettings::LayersCollide(int a, int b) const {
    if (!IsLayer(a) || !IsLayer(b)) return false;
    // Reading one row is enough because SetLayersCollide writes both directions.
    return (_collide[static_cast<size_t>(a)] >> b) & 1u;
}

uint32_t ProjectSettings::CollisionMask(int layer) const { return IsLayer(layer) ? _collide[static_cast<size_t>(layer)] : 0u; }

void ProjectSettings::SetLayersCollide(int a, int b, bool collide) {
    if (!IsLayer(a) || !IsLayer(b)) return;
    auto set = [&](int x, int y) {
        if (collide) _collide[static_cast<size_t>(x)] |= 1u << y;
        else _collide[static_cast<size_t>(x)] &= ~(1u << y);
    };
    set(a, b);
    set(b, a);
}

namespace {

using Report = std::function<void(const std::string&)>;

// {"8": "LeftBall", ...}: the index is the key, so a file cannot shift layers by accident.
void ReadLayers(std::array<std::string, kLayerCount>& layers, const nlohmann::json& v, const Report& report) {
    if (!v.is_object()) {
        report("field 'layers': expected an object of index -> name");
        return;
    }
    for (auto& [idx, name] : v.items()) {
        int i = -1;
        try {
            size_t used = 0;
            i = std::stoi(idx, &used);
            // stoi stops at the first character that is not a digit, so "8x" gives 8 with one of
            // two characters used; it is refused here instead of naming layer 8.
            if (used != idx.size()) i = -1;
        } catch (const std::exception&) {
            // stoi throws on text without a number and on values too large for int; both end up as
            // an invalid index.
            i = -1;
        }
        if (!IsLayer(i) || !name.is_string()) {
            report(fmt::format("field 'layers.{}': expected a layer index 0 to {} with a name", idx, kLayerCount - 1));
            continue;
        }
        if (i == 0 && name.get<std::string>() != "Default") {
            report("field 'layers.0': layer 0 is always \"Default\"");
            continue;
        }
        layers[static_cast<size_t>(i)] = name.get<std::string>();
    }
}

// Adds to the default tags. Parse passes the settings' own list as `tags`, so HasTag also sees
// names added earlier in this loop and repeats are dropped without a report.
void ReadTags(ProjectSettings& s, std::vector<std::string>& tags, const nlohmann::json& v, const Report& report) {
    if (!v.is_array()) {
        report("field 'tags': expected a list of names");
        return;
    }
    for (auto& t : v)
        if (t.is_string() && !s.HasTag(t.get<std::string>())) tags.push_back(t.get<std::string>());
        else if (!t.is_string()) report("field 'tags': expected a list of names");
}

void ReadIgnoredCollisions(ProjectSettings& s, const nlohmann::json& v, const Report& report) {
    if (!v.is_array()) {
        report("field 'ignoreCollisions': expected a list of [layer, layer] pairs");
        return;
    }
    for (auto& pair : v) {
        if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string() || !pair[1].is_string()) {
            report("field 'ignoreCollisions': expected a list of [layer, layer] pairs");
            continue;
        }
        // Names resolve against the layers read so far, so ReadLayers has to run before this.
        int a = s.NameToLayer(pair[0].get<std::string>()), b = s.NameToLayer(pair[1].get<std::string>());
        if (a < 0 || b < 0) {
            report("field 'ignoreCollisions': unknown layer in " + QuoteJson(pair));
            continue;
        }
        s.SetLayersCollide(a, b, false);
    }
}

// Beyond this the bodies leave any scene within a step; it is no setting a game means.
constexpr double kMaxGravity = 1000.0;

void ReadGravity(ProjectSettings& s, const nlohmann::json& v, const Report& report) {
    glm::vec3 g;
    if (!JsonToVec(v, g) || glm::any(glm::greaterThan(glm::abs(g), glm::vec3(static_cast<float>(kMaxGravity)))))
        report(fmt::format("field 'gravity': expected [x, y, z], each -{0} to {0}", kMaxGravity));
    else s.Gravity = g;
}

void ReadFixedStep(ProjectSettings& s, const nlohmann::json& v, const Report& report) {
    float step = 0.0f;
    if (!JsonToNumber(v, step) || !(step >= kMinFixedStep && step <= kMaxFixedStep))
        report(fmt::format("field 'fixedStep': {} is not a step of {} to {} seconds; the default {} is used", QuoteJson(v),
                           kMinFixedStep, kMaxFixedStep, kDefaultFixedStep));
    else s.FixedStep = step;
}

// Past any screen made; the canvases scale from it, so it must stay a real size.
constexpr int kMaxDesignSide = 16384;

void ReadDesignResolution(ProjectSettings& s, const nlohmann::json& v, const Report& report) {
    int w = 0, h = 0;
    if (!v.is_array() || v.size() != 2 || !JsonToInteger(v[0], w) || !JsonToInteger(v[1], h) || w <= 0 || h <= 0 ||
        w > kMaxDesignSide || h > kMaxDesignSide)
        report(fmt::format("field 'designResolution': expected [width, height] in pixels, each 1 to {}", kMaxDesignSide));
    else s.DesignResolution = {w, h};
}

void ReadFirstScene(ProjectSettings& s, const nlohmann::json& v, const Report& report) {
    if (!v.is_string() || v.get<std::string>().empty()) report("field 'firstScene': expected a scene name");
    else s.FirstScene = v.get<std::string>();
}

}  // namespace

// Never fails outright: malformed text or a top level that is not an object yields the plain
// defaults, and a bad field costs only that field or entry. `problems` may be null, in which case
// the log is the only record.
ProjectSettings ProjectSettings::Parse(std::string_view text, const std::string& fileName, std::vector<std::string>* problems) {
    ProjectSettings s;
    const Report report = [&](const std::string& msg) {
        std::string line = fileName + ": " + msg;
        Log::Error("{}", line);
        if (problems) problems->push_back(line);
    };
    nlohmann::json doc;
    std::string error;
    if (!ParseJsonWithComments(text, doc, error)) {
        report("malformed JSON: " + error);
        return s;
    }
    if (!doc.is_object()) {
        report("expected a JSON object at the top");
        return s;
    }
    // Layers first: the collision pairs name them, and JSON objects come back in key order.
    std::vector<std::pair<std::string, const nlohmann::json*>> entries;
    // In key order "ignoreCollisions" would come before "layers" and find only "Default". The
    // entries point into `doc`, which must stay alive and unchanged until the loop below ends.
    if (auto it = doc.find("layers"); it != doc.end()) entries.emplace_back("layers", &*it);
    for (auto& [key, v] : doc.items())
        if (key != "layers") entries.emplace_back(key, &v);
    for (auto& [key, vp] : entries) {
        const nlohmann::json& v = *vp;
        if (key == "layers") ReadLayers(s._layers, v, report);
        else if (key == "tags") ReadTags(s, s._tags, v, report);
        else if (key == "ignoreCollisions") ReadIgnoredCollisions(s, v, report);
        else if (key == "gravity") ReadGravity(s, v, report);
        else if (key == "fixedStep") ReadFixedStep(s, v, report);
        else if (key == "designResolution") ReadDesignResolution(s, v, report);
        else if (key == "firstScene") ReadFirstScene(s, v, report);
        else report("unknown field '" + key + "'");
    }
    return s;
}

}  // namespace engine
