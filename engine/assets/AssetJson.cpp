/*
 * Turns JSON text, comments allowed, into a value and reads typed fields out of it. ReadJsonAsset
 * gets a file's text from the store and passes it to ParseJsonWithComments, which builds the value
 * under a nesting limit. AssetJsonReader then looks keys up through Get: an absent key silently
 * gives the caller's fallback, while one of the wrong kind also logs the file and field. The
 * reader keeps references to the file and the document, so both must outlive it.
 */
#include "engine/assets/AssetJson.h"

#include "engine/assets/AssetStore.h"
#include "engine/core/FieldJson.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

// The parser's own builder of the value, counting how deep it is: past the limit it stops the parse.
// The parser keeps its own stack, but what reads the value afterwards need not.
class DepthLimitedBuilder : public nlohmann::detail::json_sax_dom_parser<nlohmann::json> {
    using Base = nlohmann::detail::json_sax_dom_parser<nlohmann::json>;

public:
    // The true lets the base class throw on a syntax error, so the two failures reach the caller
    // differently: bad text as an exception, too much depth as a false result.
    explicit DepthLimitedBuilder(nlohmann::json& out) : Base(out, true) {}
    bool start_object(std::size_t n) { return Enter() && Base::start_object(n); }
    bool start_array(std::size_t n) { return Enter() && Base::start_array(n); }
    bool end_object() {
        // Leaving a level gives it back, so siblings do not add up: [[],[]] reaches depth 2, not
        // 3.
        --_depth;
        return Base::end_object();
    }
    bool end_array() {
        --_depth;
        return Base::end_array();
    }
    // Enter counts before it compares and a refusal stops the parse, so the count stays one past
    // the limit for the caller to see.
    bool TooDeep() const { return _depth > kMaxJsonDepth; }

private:
    // With a limit of 512 the 512th open level passes and the 513th returns false.
    bool Enter() { return ++_depth <= kMaxJsonDepth; }
    int _depth = 0;
};

}  // namespace

bool ParseJsonWithComments(std::string_view text, nlohmann::json& out, std::string& error) {
    try {
        out = nullptr;
        DepthLimitedBuilder builder(out);
        // The last two arguments refuse text after the value and skip comments.
        if (nlohmann::json::sax_parse(text.begin(), text.end(), &builder, nlohmann::json::input_format_t::json, true, true))
            return true;
        // Drops the half-built value, so a failed parse leaves null in out.
        out = nullptr;
        error = builder.TooDeep() ? fmt::format("lists and objects nested deeper than {} levels", kMaxJsonDepth)
                                  : std::string("the parser stopped");
        return false;
    } catch (const nlohmann::json::exception& e) {
        out = nullptr;
        error = e.what();
        // Drop nlohmann's "[json.exception.parse_error.101] " prefix; the rest names line and column.
        if (auto close = error.find("] "); close != std::string::npos && error.front() == '[') error.erase(0, close + 2);
        return false;
    }
}

bool ReadJsonAsset(AssetStore& store, const AssetFile& file, nlohmann::json& out) {
    std::string text;
    // ReadFile logs its own failure, so this function adds a message for bad JSON alone.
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
    // The pointer leads into the document. A key holding JSON null is present, so the typed reads
    // report it as the wrong kind.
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
    // One bad element discards the whole list, so a caller gets n numbers or nothing.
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
