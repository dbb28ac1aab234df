/*
 * Describes the configuration records to the engine's type system by pairing a text name with each
 * listed member. The settings record nests one account record per platform, so both platforms
 * share a single field list. The registrations at the end make the three records known to the
 * engine.
 */
#include "game/publisher/LarkspinConfig.h"

#include "engine/core/TypeRegistry.h"

namespace Larkspin::Internal {

// The text names are separate from the C++ names: renaming a member leaves its text name as it
// was, while editing the text changes the name the engine sees. Keep the spelling exactly,
// including the different capitals in AppsflyerApiKey and AppsFlyerAppid. Only names appear here,
// so no account value enters the code.
void GameConfiguration::Reflect(engine::TypeBuilder<GameConfiguration>& t) {
    t.Field("FacebookAppId", &GameConfiguration::FacebookAppId)
        .Field("GameAnalyticsSecretKey", &GameConfiguration::GameAnalyticsSecretKey)
        .Field("GameAnalyticsGameKey", &GameConfiguration::GameAnalyticsGameKey)
        .Field("GameAnalyticsEndpoint", &GameConfiguration::GameAnalyticsEndpoint)
        .Field("MediationAppId", &GameConfiguration::MediationAppId)
        .Field("MediationName", &GameConfiguration::MediationName)
        .Field("AdMobAppId", &GameConfiguration::AdMobAppId)
        .Field("RewardedVideoId", &GameConfiguration::RewardedVideoId)
        .Field("InterstitialId", &GameConfiguration::InterstitialId)
        .Field("BannerId", &GameConfiguration::BannerId)
        .Field("AppsflyerApiKey", &GameConfiguration::AppsflyerApiKey)
        .Field("AppsFlyerAppid", &GameConfiguration::AppsFlyerAppid)
        .Field("CrossPromotionBundle", &GameConfiguration::CrossPromotionBundle)
        .Field("ManifestValues", &GameConfiguration::ManifestValues)
        .Field("BuildFileValues", &GameConfiguration::BuildFileValues)
        .Field("KitVersions", &GameConfiguration::KitVersions)
        .Field("MediationAdapters", &GameConfiguration::MediationAdapters);
}

// A member added to the struct stays unknown to the type system until it gets a line here.
// BannerHeight is a float that starts at 180, separate from the integer of the same name in
// LarkspinCustomConstants, which starts at 200.
void GameInfos::Reflect(engine::TypeBuilder<GameInfos>& t) {
    t.Field("StudioName", &GameInfos::StudioName)
        .Field("GameName", &GameInfos::GameName)
        .Field("IosConfiguration", &GameInfos::IosConfiguration)
        .Field("AndroidConfiguration", &GameInfos::AndroidConfiguration)
        .Field("BannerHeight", &GameInfos::BannerHeight)
        .Field("GameState", &GameInfos::GameState)
        .Field("RecommendedEngineVersions", &GameInfos::RecommendedEngineVersions)
        .Field("AdNetworkIds", &GameInfos::AdNetworkIds);
}

}  // namespace Larkspin::Internal

namespace Larkspin::VantaSDK {

void LarkspinCustomConstants::Reflect(engine::TypeBuilder<LarkspinCustomConstants>& t) {
    t.Field("InterstitialDelay", &LarkspinCustomConstants::InterstitialDelay)
        .Field("BannerHeight", &LarkspinCustomConstants::BannerHeight)
        .Field("AppsflyerCustomKey", &LarkspinCustomConstants::AppsflyerCustomKey);
}

}  // namespace Larkspin::VantaSDK

// These stand outside the namespaces closed above, hence the fully qualified names.
GLUESORT_REGISTER_RECORD(Larkspin::Internal::GameConfiguration);
GLUESORT_REGISTER_RECORD(Larkspin::Internal::GameInfos);
GLUESORT_REGISTER_RECORD(Larkspin::VantaSDK::LarkspinCustomConstants);
