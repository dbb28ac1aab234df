#pragma once
#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class AssetStore;
struct AssetFile;

/// The deepest nesting of lists and objects a file may have. Real files stay far below it (a
/// hierarchy at its depth limit needs about 130); a deeper one is refused before anything reads it.
inline constexpr int kMaxJsonDepth = 512;

/// Parses JSON with comments; on failure fills error with the parser's message (it names the line),
/// or says the text nests deeper than kMaxJsonDepth.
bool ParseJsonWithComments(std::string_view text, nlohmann::json& out, std::string& error);
/// Reads and parses an asset's JSON file; logs "<file>: <parser message>" and returns false on failure.
bool ReadJsonAsset(AssetStore& store, const AssetFile& file, nlohmann::json& out);

/// Typed reads of the keys of a small asset file; a key of the wrong kind logs one error and gives the default.
class AssetJsonReader {
public:
    AssetJsonReader(const AssetFile& file, const nlohmann::json& doc) : _file(file), _doc(doc) {}
    /// False when the document is not a JSON object (after logging it).
    bool IsObject();
    std::string String(std::string_view key, std::string fallback);
    float Float(std::string_view key, float fallback);
    int Int(std::string_view key, int fallback);
    bool Bool(std::string_view key, bool fallback);
    /// An array of exactly n numbers, or nothing (logged when present but wrong).
    std::optional<std::vector<float>> Floats(std::string_view key, size_t n);
    /// Logs "<file>: field '<key>': <message>".
    void Error(std::string_view key, std::string_view message) const;
    /// The value of a key, or null when absent.
    const nlohmann::json* Get(std::string_view key) const;

private:
    const AssetFile& _file;
    const nlohmann::json& _doc;
};

}  // namespace engine
