#include "engine/assets/AssetJson.h"

#include "engine/assets/AssetStore.h"
#include "engine/core/FieldJson.h"
#include "engine/core/Log.h"

namespace engine {

namespace {
struct TooDeep {};
}  // namespace

bool ParseJsonWithComments(std::string_view text, nlohmann::json& out, std::string& error) {
    // The parser itself keeps its own stack, but what reads the value afterwards need not.
    const nlohmann::json::parser_callback_t limit = [](int depth, nlohmann::json::parse_event_t event, nlohmann::json&) {
        if ((event == nlohmann::json::parse_event_t::object_start || event == nlohmann::json::parse_event_t::array_start) &&
            depth >= kMaxJsonDepth)
            throw TooDeep{};
        return true;
    };
    try {
        out = nlohmann::json::parse(text.begin(), text.end(), limit, true, true);
        return true;
    } catch (const TooDeep&) {
        error = fmt::format("lists and objects nested deeper than {} levels", kMaxJsonDepth);
        out = nullptr;
        return false;
    } catch (const nlohmann::json::exception& e) {
        error = e.what();
        // Drop nlohmann's "[json.exception.parse_error.101] " prefix; the rest names line and column.
        if (auto close = error.find("] "); close != std::string::npos && error.front() == '[') error.erase(0, close + 2);
        return false;
    }
}

bool ReadJsonAsset(AssetStore& store, const AssetFile& file, nlohmann::json& out) {
    std::string text;
    if (!store.ReadFile(file, text)) return false;
    std::string error;
    if (!ParseJsonWithComments(text, out, error)) {
        Log::Error("{}: malformed JSON: {}", file.fileName, error);
        return false;
    }
    return true;
}

bool AssetJsonReader::IsObject() {
    if (_doc.is_object()) return true;
    Log::Error("{}: expected a JSON object at the top", _file.fileName);
    return false;
}

const nlohmann::json* AssetJsonReader::Get(std::string_view key) const {
    if (!_doc.is_object()) return nullptr;
    auto it = _doc.find(key);
    return it == _doc.end() ? nullptr : &*it;
}

void AssetJsonReader::Error(std::string_view key, std::string_view message) const {
    Log::Error("{}: field '{}': {}", _file.fileName, key, message);
}

std::string AssetJsonReader::String(std::string_view key, std::string fallback) {
    const auto* v = Get(key);
    if (!v) return fallback;
    if (!v->is_string()) {
        Error(key, "expected a string");
        return fallback;
    }
    return v->get<std::string>();
}

float AssetJsonReader::Float(std::string_view key, float fallback) {
    const auto* v = Get(key);
    if (!v) return fallback;
    float out = fallback;
    if (!JsonToNumber(*v, out)) {
        Error(key, "expected a number");
        return fallback;
    }
    return out;
}

int AssetJsonReader::Int(std::string_view key, int fallback) {
    const auto* v = Get(key);
    if (!v) return fallback;
    int out = fallback;
    if (!JsonToInteger(*v, out)) {
        Error(key, "expected an integer");
        return fallback;
    }
    return out;
}

bool AssetJsonReader::Bool(std::string_view key, bool fallback) {
    const auto* v = Get(key);
    if (!v) return fallback;
    if (!v->is_boolean()) {
        Error(key, "expected true or false");
        return fallback;
    }
    return v->get<bool>();
}

std::optional<std::vector<float>> AssetJsonReader::Floats(std::string_view key, size_t n) {
    const auto* v = Get(key);
    if (!v) return std::nullopt;
    if (!v->is_array() || v->size() != n) {
        Error(key, fmt::format("expected an array of {} numbers", n));
        return std::nullopt;
    }
    std::vector<float> out;
    for (const auto& e : *v) {
        float f = 0.0f;
        if (!JsonToNumber(e, f)) {
            Error(key, fmt::format("expected an array of {} numbers", n));
            return std::nullopt;
        }
        out.push_back(f);
    }
    return out;
}

}  // namespace engine
