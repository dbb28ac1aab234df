#pragma once
// The collector's wire format: gzip bodies signed with the game's secret key.
#include "game/publisher/gameanalytics/CollectorClient.h"

#include <string>
#include <string_view>

namespace GameAnalyticsSDK {

/// The body compressed as a gzip stream (what Content-Encoding: gzip announces).
std::string Gzip(std::string_view body);
/// The Authorization value for a body: Base64 of its HMAC-SHA256 keyed by the secret key.
std::string Sign(std::string_view body, std::string_view secretKey);
/// How the collector took a request, from the status and body of its answer (either transport).
PostResult ClassifyAnswer(long status, std::string body);
/// A random lowercase version-4 UUID, the form the collector takes for user and session ids.
std::string NewUuid();

}  // namespace GameAnalyticsSDK
