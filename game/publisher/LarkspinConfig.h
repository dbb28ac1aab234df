#pragma once
// The kit's configuration assets: "LarkspinSettings" (the game's accounts with the outside
// services) and "LarkspinConstants" (advertisement timings and sizes).
#include <string>
#include <vector>

namespace engine {
template <class T>
class TypeBuilder;
}

namespace Larkspin::Internal {

/// Account identifiers of the outside services for one platform. They are values of the asset,
/// never of the code; the GameAnalytics ones are secrets that nothing logs or shows.
struct GameConfiguration {
    std::string FacebookAppId;
    std::string GameAnalyticsSecretKey;
    std::string GameAnalyticsGameKey;
    /// The collector to send to ("https://host"), beside its keys.
    std::string GameAnalyticsEndpoint;
    std::string MediationAppId;
    std::string MediationName;
    std::string AdMobAppId;
    std::string RewardedVideoId;
    std::string InterstitialId;
    std::string BannerId;
    std::string AppsflyerApiKey;
    std::string AppsFlyerAppid;
    std::string CrossPromotionBundle;
    // Used only when the game is built.
    std::vector<std::string> ManifestValues;
    std::vector<std::string> BuildFileValues;
    std::vector<std::string> KitVersions;
    std::vector<std::string> MediationAdapters;

    static void Reflect(engine::TypeBuilder<GameConfiguration>& t);
};

/// The record of the "LarkspinSettings" asset.
struct GameInfos {
    std::string StudioName;
    std::string GameName;
    GameConfiguration IosConfiguration;
    GameConfiguration AndroidConfiguration;
    float BannerHeight = 180.0f;
    int GameState = 0;
    // Used only when the game is built.
    std::vector<std::string> RecommendedEngineVersions;
    std::vector<std::string> AdNetworkIds;

    const GameConfiguration& GetConfigurationForCurrentPlatform() const { return AndroidConfiguration; }
    static void Reflect(engine::TypeBuilder<GameInfos>& t);
};

}  // namespace Larkspin::Internal

namespace Larkspin::VantaSDK {

/// The record of the "LarkspinConstants" asset.
struct LarkspinCustomConstants {
    int InterstitialDelay = 30;
    int BannerHeight = 200;
    std::string AppsflyerCustomKey;

    static void Reflect(engine::TypeBuilder<LarkspinCustomConstants>& t);
};

}  // namespace Larkspin::VantaSDK
