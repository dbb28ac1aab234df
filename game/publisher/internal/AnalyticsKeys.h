#pragma once
#include "game/publisher/gameanalytics/GameAnalytics.h"

namespace Larkspin::Internal {

/// Environment variables that override the asset's GameAnalytics values.
inline constexpr const char* GameKeyVariable = "GLUESORT_GAMEANALYTICS_GAME_KEY";
inline constexpr const char* SecretKeyVariable = "GLUESORT_GAMEANALYTICS_SECRET_KEY";
inline constexpr const char* EndpointVariable = "GLUESORT_GAMEANALYTICS_ENDPOINT";
/// A JSON file in the data folder with the same overrides, under the asset's field names.
inline constexpr const char* OverrideFileName = "analytics.json";

/// The GameAnalytics keys and collector: the "LarkspinSettings" asset's, then the data folder's
/// file, then the environment, each overriding the one before. A run without a window sends only
/// when its collector was named outside the asset, so tests and bots never reach the real one.
GameAnalyticsSDK::GameAnalyticsSettings ResolveGameAnalyticsSettings();

}  // namespace Larkspin::Internal
