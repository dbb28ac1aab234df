#pragma once
#include "engine/core/Behaviour.h"

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

namespace GameAnalyticsSDK {

class EventSender;

enum class GAProgressionStatus { Undefined = 0, Start = 1, Complete = 2, Fail = 3 };
enum class GAAdAction { Undefined = 0, Clicked = 1, Show = 2, FailedShow = 3, RewardReceived = 4, Request = 5, Loaded = 6 };
enum class GAAdType { Undefined = 0, Video = 1, RewardedVideo = 2, Playable = 3, Interstitial = 4, OfferWall = 5, Banner = 6 };

/// Where and how events go. The keys are secrets of the game's account: nothing logs them.
struct GameAnalyticsSettings {
    std::string gameKey;
    std::string secretKey;
    std::string endpoint;
    std::string build = "1.0.0";
    /// The folder of the durable queue; empty keeps events in memory.
    std::filesystem::path dataFolder;
    /// False queues events without sending them.
    bool sending = true;
    std::chrono::milliseconds flushInterval{8000};
    std::chrono::milliseconds requestTimeout{10000};
    std::chrono::milliseconds firstBackoff{2000};
    size_t queueCap = 20000;
};

/// The analytics service's client: events become collector events with the device's
/// annotations and go to the durable queue; a worker sends them. Its scene component writes
/// each frame's events and the worker's log lines on the main thread, and ends the session when
/// it is destroyed.
class GameAnalytics : public engine::Behaviour {
public:
    /// File name of the queue inside the data folder.
    static constexpr const char* QueueFileName = "analytics-queue.db";

    /// Settings for the next Initialize.
    static void Configure(GameAnalyticsSettings settings);
    /// Starts the session (a "user" event) once; later calls do nothing until Shutdown.
    static void Initialize();
    static bool IsInitialized();

    static void NewProgressionEvent(GAProgressionStatus status, const std::string& progression01);
    static void NewProgressionEvent(GAProgressionStatus status, const std::string& progression01, int score);
    static void NewDesignEvent(const std::string& eventName);
    static void NewDesignEvent(const std::string& eventName, float eventValue);
    static void NewAdEvent(GAAdAction adAction, GAAdType adType, const std::string& adSdkName, const std::string& adPlacement);
    static void NewBusinessEvent(const std::string& currency, int amount, const std::string& itemType,
                                 const std::string& itemId, const std::string& cartType);

    /// Writes this frame's events and the worker's log lines (the component does it each frame).
    static void EndFrame();
    /// Writes the events so far to the durable queue before it returns, for events that traces
    /// kept elsewhere promise were sent.
    static void WriteNow();
    /// Ends the session (a "session_end" event with its length), sends for at most two seconds
    /// and stops the worker.
    static void Shutdown();

    void Update() override;
    void OnDestroy() override;
};

}  // namespace GameAnalyticsSDK
