#include "engine/anim/AnimatorController.h"

#include "engine/assets/AssetJson.h"
#include "engine/assets/AssetStore.h"
#include "engine/assets/TextAsset.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace engine {

// Unsigned arithmetic makes the multiplication wrap modulo 2^32, and reading bytes as unsigned
// keeps those above 127 from being sign-extended. The result is then reinterpreted as signed, so
// negative hashes are normal: an empty name gives -2128831035. Case matters.
int32_t AnimatorNameHash(std::string_view name) {
    uint32_t h = 2166136261u;
    for (unsigned char c : name) h = (h ^ c) * 16777619u;
    return static_cast<int32_t>(h);
}

glm::vec4 AnimCurve::Sample(float t) const {
    if (times.empty()) return {};
    // Written so that a time that is not a number lands on the first key: upper_bound would
    // otherwise run past the last one.
    if (!(t > times.front())) return values.front();
    if (t >= times.back()) return values.back();
    size_t i = static_cast<size_t>(std::upper_bound(times.begin(), times.end(), t) - times.begin());
    float t0 = times[i - 1], t1 = times[i];
    if (property == AnimProperty::Active) return values[i - 1];
    float f = t1 > t0 ? (t - t0) / (t1 - t0) : 1.0f;
    return values[i - 1] + (values[i] - values[i - 1]) * f;
}

// The match is exact, and with duplicate names the first one wins.
int AnimatorController::FindParameter(std::string_view name) const {
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == name) return static_cast<int>(i);
    return -1;
}

// The layer is checked first, so callers may pass a number out of range. A name matches in either
// form, and the first state that fits wins.
int AnimatorController::FindState(int layer, std::string_view name) const {
    if (layer < 0 || layer >= static_cast<int>(layers.size())) return -1;
    const auto& states = layers[static_cast<size_t>(layer)].states;
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == name || states[i].fullPath == name) return static_cast<int>(i);
    return -1;
}

namespace {

constexpr double kMaxStateSpeed = 1000.0;

// Collects the problems of one file, each with its place ("layers[0].states[1].clip").
class Problems {
public:
    explicit Problems(std::string_view file) : _file(file) {}
    // Logs at once and counts, without throwing, so the caller chooses whether to go on to the
    // next item.
    void Add(const std::string& where, const std::string& what) {
        Log::Error("{}: {}: {}", _file, where, what);
        ++_count;
    }
    bool Any() const { return _count > 0; }

private:
    std::string _file;
    int _count = 0;
};

bool ReadProperty(const std::string& text, AnimProperty& out, size_t& width) {
    static const std::map<std::string, std::pair<AnimProperty, size_t>, std::less<>> names = {
        {"localPosition", {AnimProperty::LocalPosition, 3}},
        {"localRotation", {AnimProperty::LocalRotation, 3}},
        {"localScale", {AnimProperty::LocalScale, 3}},
        {"color", {AnimProperty::Color, 4}},
        {"active", {AnimProperty::Active, 1}}};
    auto it = names.find(text);
    if (it == names.end()) return false;
    out = it->second.first;
    width = it->second.second;
    return true;
}

void ReadCurve(const nlohmann::json& j, const std::string& where, AnimCurve& curve, Problems& p) {
    if (!j.is_object()) return p.Add(where, "expected an object with path, property and keys");
    curve.path = j.value("path", "");
    size_t width = 0;
    if (!j.contains("property") || !j["property"].is_string() ||
        !ReadProperty(j["property"].get<std::string>(), curve.property, width))
        return p.Add(where + ".property", "expected localPosition, localRotation, localScale, color or active");
    const auto keys = j.find("keys");
    if (keys == j.end() || !keys->is_array() || keys->empty()) return p.Add(where + ".keys", "expected a list of keys");
    for (size_t k = 0; k < keys->size(); ++k) {
        const auto& key = (*keys)[k];
        std::string at = where + ".keys[" + std::to_string(k) + "]";
        if (!key.is_array() || key.size() != width + 1 ||
            !std::all_of(key.begin(), key.end(), [](const nlohmann::json& v) { return v.is_number() || v.is_boolean(); }))
            return p.Add(at, "expected [time, " + std::to_string(width) + " value(s)]");
        float t = key[0].get<float>();
        if (!curve.times.empty() && t < curve.times.back()) return p.Add(at, "key times must not go back");
        glm::vec4 v(0, 0, 0, 1);
        for (size_t c = 0; c < width; ++c)
            v[static_cast<int>(c)] = key[c + 1].is_boolean() ? float(key[c + 1].get<bool>()) : key[c + 1].get<float>();
        curve.times.push_back(t);
        curve.values.push_back(v);
    }
}

void ReadConditions(const nlohmann::json& j, const std::string& where, const AnimatorController& c, AnimTransition& tr,
                    Problems& p) {
    static const std::map<std::string, AnimCondition::Mode, std::less<>> modes = {
        {"if", AnimCondition::Mode::If},           {"ifNot", AnimCondition::Mode::IfNot},
        {"greater", AnimCondition::Mode::Greater}, {"less", AnimCondition::Mode::Less},
        {"equals", AnimCondition::Mode::Equals},   {"notEqual", AnimCondition::Mode::NotEqual}};
    if (!j.is_array()) return p.Add(where, "expected a list of conditions");
    for (size_t i = 0; i < j.size(); ++i) {
        std::string at = where + "[" + std::to_string(i) + "]";
        const auto& cj = j[i];
        AnimCondition cond;
        std::string param = cj.is_object() ? cj.value("parameter", "") : "";
        cond.parameter = c.FindParameter(param);
        if (cond.parameter < 0) {
            p.Add(at + ".parameter", "no parameter named \"" + param + "\"");
            continue;
        }
        auto mode = modes.find(cj.value("mode", std::string("if")));
        if (mode == modes.end()) {
            p.Add(at + ".mode", "expected if, ifNot, greater, less, equals or notEqual");
            continue;
        }
        cond.mode = mode->second;
        cond.threshold = cj.value("threshold", 0.0f);
        tr.conditions.push_back(cond);
    }
}

}  // namespace

std::shared_ptr<AnimatorController> AnimatorController::Parse(std::string_view text, std::string_view fileName) {
    Problems p(fileName);
    nlohmann::json doc;
    std::string error;
    if (!ParseJsonWithComments(text, doc, error)) {
        p.Add("file", error);
        return nullptr;
    }
    if (!doc.is_object()) {
        p.Add("file", "expected an object with parameters, clips and layers");
        return nullptr;
    }
    auto c = std::make_shared<AnimatorController>();
    try {
        if (auto params = doc.find("parameters"); params != doc.end()) {
            static const std::map<std::string, AnimParameterType, std::less<>> types = {
                {"float", AnimParameterType::Float},
                {"int", AnimParameterType::Int},
                {"bool", AnimParameterType::Bool},
                {"trigger", AnimParameterType::Trigger}};
            for (size_t i = 0; params->is_array() && i < params->size(); ++i) {
                const auto& pj = (*params)[i];
                std::string at = "parameters[" + std::to_string(i) + "]";
                auto type = types.find(pj.is_object() ? pj.value("type", "") : "");
                if (!pj.is_object() || pj.value("name", "").empty() || type == types.end()) {
                    p.Add(at, "expected a name and a type of float, int, bool or trigger");
                    continue;
                }
                c->parameters.push_back({pj["name"].get<std::string>(), type->second, pj.value("default", 0.0f)});
            }
            if (!params->is_array()) p.Add("parameters", "expected a list");
        }
        std::map<std::string, int, std::less<>> clipIndex;
        if (auto clips = doc.find("clips"); clips != doc.end()) {
            if (!clips->is_object()) p.Add("clips", "expected an object of clips by name");
            else
                for (auto& [name, cj] : clips->items()) {
                    std::string at = "clips." + name;
                    if (!cj.is_object()) {
                        p.Add(at, "expected an object with length, loop and curves");
                        continue;
                    }
                    AnimClip clip;
                    clip.name = name;
                    clip.length = cj.value("length", 0.0f);
                    clip.loop = cj.value("loop", false);
                    if (!(clip.length > 0.0f)) p.Add(at + ".length", "a clip lasts a positive number of seconds");
                    const auto curves = cj.find("curves");
                    for (size_t k = 0; curves != cj.end() && curves->is_array() && k < curves->size(); ++k) {
                        AnimCurve curve;
                        ReadCurve((*curves)[k], at + ".curves[" + std::to_string(k) + "]", curve, p);
                        if (!curve.times.empty()) clip.curves.push_back(std::move(curve));
                    }
                    if (const auto events = cj.find("events"); events != cj.end()) {
                        for (size_t k = 0; events->is_array() && k < events->size(); ++k) {
                            const auto& ej = (*events)[k];
                            if (!ej.is_object() || !ej.contains("time") || !ej["time"].is_number() ||
                                ej.value("function", "").empty()) {
                                p.Add(at + ".events[" + std::to_string(k) + "]", "expected a time and a function");
                                continue;
                            }
                            clip.events.push_back(
                                {ej["time"].get<float>(), ej["function"].get<std::string>(), ej.value("data", "")});
                        }
                        if (!events->is_array()) p.Add(at + ".events", "expected a list");
                    }
                    clipIndex[name] = static_cast<int>(c->clips.size());
                    c->clips.push_back(std::move(clip));
                }
        }
        const auto layers = doc.find("layers");
        if (layers == doc.end() || !layers->is_array() || layers->empty()) {
            p.Add("layers", "expected a list of at least one layer");
            return nullptr;
        }
        // States first, so transitions can name states that come later.
        for (size_t l = 0; l < layers->size(); ++l) {
            const auto& lj = (*layers)[l];
            std::string at = "layers[" + std::to_string(l) + "]";
            AnimLayer layer;
            layer.name = lj.is_object() ? lj.value("name", "") : "";
            if (layer.name.empty()) p.Add(at + ".name", "a layer needs a name");
            const auto states = lj.is_object() ? lj.find("states") : lj.end();
            if (!lj.is_object() || states == lj.end() || !states->is_array() || states->empty()) {
                p.Add(at + ".states", "expected a list of at least one state");
                c->layers.push_back(std::move(layer));
                continue;
            }
            for (size_t s = 0; s < states->size(); ++s) {
                const auto& sj = (*states)[s];
                std::string sat = at + ".states[" + std::to_string(s) + "]";
                AnimState state;
                state.name = sj.is_object() ? sj.value("name", "") : "";
                if (state.name.empty()) p.Add(sat + ".name", "a state needs a name");
                state.fullPath = layer.name + "." + state.name;
                state.nameHash = AnimatorNameHash(state.name);
                state.fullPathHash = AnimatorNameHash(state.fullPath);
                // A state's time grows by its speed every frame; past this bound it overflows within seconds.
                double speed = sj.is_object() ? sj.value("speed", 1.0) : 1.0;
                if (std::isfinite(speed) && std::abs(speed) <= kMaxStateSpeed) state.speed = static_cast<float>(speed);
                else p.Add(sat + ".speed", "expected a speed between -1000 and 1000");
                if (std::string clip = sj.is_object() ? sj.value("clip", "") : ""; !clip.empty()) {
                    auto it = clipIndex.find(clip);
                    if (it == clipIndex.end()) p.Add(sat + ".clip", "no clip named \"" + clip + "\"");
                    else state.clip = it->second;
                }
                layer.states.push_back(std::move(state));
            }
            c->layers.push_back(std::move(layer));
        }
        for (size_t l = 0; l < c->layers.size(); ++l) {
            const auto& lj = (*layers)[l];
            if (!lj.is_object() || !lj.contains("states") || !lj["states"].is_array()) continue;
            std::string at = "layers[" + std::to_string(l) + "]";
            AnimLayer& layer = c->layers[l];
            std::string def = lj.value("default", layer.states.empty() ? "" : layer.states[0].name);
            layer.defaultState = c->FindState(static_cast<int>(l), def);
            if (layer.defaultState < 0) {
                p.Add(at + ".default", "no state named \"" + def + "\"");
                layer.defaultState = 0;
            }
            const auto& states = lj["states"];
            for (size_t s = 0; s < states.size() && s < layer.states.size(); ++s) {
                const auto& sj = states[s];
                if (!sj.is_object() || !sj.contains("transitions")) continue;
                const auto& tl = sj["transitions"];
                std::string sat = at + ".states[" + std::to_string(s) + "].transitions";
                if (!tl.is_array()) {
                    p.Add(sat, "expected a list of transitions");
                    continue;
                }
                for (size_t t = 0; t < tl.size(); ++t) {
                    const auto& tj = tl[t];
                    std::string tat = sat + "[" + std::to_string(t) + "]";
                    AnimTransition tr;
                    std::string to = tj.is_object() ? tj.value("to", "") : "";
                    tr.to = c->FindState(static_cast<int>(l), to);
                    if (tr.to < 0) {
                        p.Add(tat + ".to", "no state named \"" + to + "\"");
                        continue;
                    }
                    if (tj.contains("exitTime")) {
                        tr.hasExitTime = true;
                        tr.exitTime = tj["exitTime"].get<float>();
                    }
                    if (tj.contains("conditions")) ReadConditions(tj["conditions"], tat + ".conditions", *c, tr, p);
                    if (!tr.hasExitTime && tr.conditions.empty()) {
                        p.Add(tat, "a transition needs conditions or an exit time");
                        continue;
                    }
                    layer.states[s].transitions.push_back(std::move(tr));
                }
            }
        }
    } catch (const nlohmann::json::exception& e) {
        // A value of the wrong kind where a number or text belongs.
        p.Add("file", e.what());
    }
    if (p.Any()) return nullptr;
    return c;
}

// Gives null both when the file cannot be read and when Parse finds a problem.
std::shared_ptr<Asset> AnimatorController::LoadFrom(AssetStore& store, const AssetFile& file) {
    std::string text;
    if (!store.ReadFile(file, text)) return nullptr;
    return Parse(text, file.fileName);
}

namespace {
// The constant exists for its initialiser, which performs the registration during static
// initialisation.
const bool g_loaderRegistered = [] {
    // The controller first: the first loader of a kind gives its default type.
    AssetStore::RegisterLoader(AssetFileKind::Animation, typeid(AnimatorController), &AnimatorController::LoadFrom);
    // The same kind of file can also be loaded as a plain text asset.
    AssetStore::RegisterLoader(AssetFileKind::Animation, typeid(TextAsset), &TextAsset::LoadFrom);
    return true;
}();
}  // namespace

}  // namespace engine
