#pragma once

namespace Larkspin::VantaSDK {

/// Sets the kit up when the game starts (a start-up hook), before the first level.
class SDKSetup {
public:
    SDKSetup() = delete;
    static constexpr const char* MainObjectName = "LarkspinSDK";
    static constexpr const char* AnalyticsObjectName = "GameAnalytics";

    /// Makes the kit's object and the analytics service's object, both surviving scene loads;
    /// does nothing when a "LarkspinSDK" object already exists.
    static void SetupSDK();

    /// Ends the analytics session and forgets the kit's shared state, so that tests can start
    /// the kit again in the same process.
    static void ResetForTests();
};

}  // namespace Larkspin::VantaSDK
