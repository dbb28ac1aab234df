#pragma once
#include <string_view>

namespace GameAnalyticsSDK {

/// True when the collector takes the name as an event id: 1 to maxParts parts joined by ':',
/// each of 1 to 64 letters, digits, spaces or - _ . ( ) ! ?
bool IsValidEventId(std::string_view id, int maxParts);

}  // namespace GameAnalyticsSDK
