/*
 * Checks event ids part by part against the characters and lengths the collector takes.
 */
#include "game/publisher/gameanalytics/EventNames.h"

namespace GameAnalyticsSDK {

namespace {
bool PartChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ' || c == '-' || c == '_' ||
           c == '.' || c == '(' || c == ')' || c == '!' || c == '?';
}
}  // namespace

// Walks from colon to colon: "a:b" passes with maxParts 2 and fails with 1. An empty id, a leading
// or trailing colon and "a::b" fail, because each leaves an empty part.
bool IsValidEventId(std::string_view id, int maxParts) {
    int parts = 0;
    size_t start = 0;
    for (;;) {
        size_t end = id.find(':', start);
        std::string_view part = id.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (part.empty() || part.size() > 64 || ++parts > maxParts) return false;
        for (char c : part)
            if (!PartChar(c)) return false;
        if (end == std::string_view::npos) return true;
        start = end + 1;
    }
}

}  // namespace GameAnalyticsSDK
