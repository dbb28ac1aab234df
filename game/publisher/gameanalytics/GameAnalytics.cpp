#include "game/publisher/gameanalytics/GameAnalytics.h"

#include "game/publisher/gameanalytics/CollectorWire.h"
#include "game/publisher/gameanalytics/EventNames.h"
#include "game/publisher/gameanalytics/EventSender.h"

#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/platform/SystemInfo.h"

#include <sys/utsname.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <ctime>
#include <map>

GLUESORT_REGISTER_COMPONENT(GameAnalyticsSDK::GameAnalytics, engine::Behaviour);

namespace GameAnalyticsSDK {

namespace {
constexpr const char* kSdkVersion = "rest api v2";

struct State {
    GameAnalyticsSettings settings;
    // Non-null exactly while a session runs; Initialize creates it and Shutdown resets it as its
    // last step.
    std::unique_ptr<EventSender> sender;
    std::string sessionId;
    std::string platform;
    std::string osVersion;
    // Taken from the steady clock, so a change of the device's date during play cannot distort the
    // session length.
    std::chrono::steady_clock::time_point sessionStart;
    std::map<std::string, int> attempts;  // progression name → attempts since its last completion
    int transactions = 0;
};

State& S() {
    // Built on first use, so a call made during static initialisation elsewhere still finds a
    // constructed State.
    static State s;
    return s;
}

std::string PlatformName() {
    switch (engine::SystemInfo::Platform()) {
        case engine::PlatformKind::Android: return "android";
        case engine::PlatformKind::IOS: return "ios";
        // Desktop leaves the switch and shares the fallback below with values outside the enum.
        case engine::PlatformKind::Desktop: break;
    }
    return "linux";
}

// "linux 6.1.0": the collector takes the platform and up to three numbers.
std::string OsVersion(const std::string& platform) {
    std::string numbers;
    utsname u{};
    if (uname(&u) == 0) {
        int parts = 0;
        for (const char* p = u.release; *p && parts < 3; ++p) {
            if (*p >= '0' && *p <= '9') numbers += *p;
            else if (*p == '.' && !numbers.empty() && numbers.back() != '.' && ++parts < 3) numbers += '.';
            else break;
        }
        // A release such as "6.-rc" stops right after a dot; the dot is removed to leave "6".
        if (!numbers.empty() && numbers.back() == '.') numbers.pop_back();
    }
    // A failed uname or a release without leading digits still yields a number, as in "linux 0".
    return numbers.empty() ? platform + " 0" : platform + " " + numbers;
}

// Builds the fields shared by all events. It dereferences the sender without a check, so callers
// must have tested it first, and the session id and platform strings must already be set.
nlohmann::json Annotations(const char* category) {
    State& s = S();
    return {{"category", category},
            {"v", 2},
            {"user_id", s.sender->UserId()},
            {"client_ts", static_cast<int64_t>(std::time(nullptr)) + s.sender->ServerOffsetSeconds()},
            {"sdk_version", kSdkVersion},
            {"os_version", s.osVersion},
            {"manufacturer", "unknown"},
            {"device", "unknown"},
            {"platform", s.platform},
            {"session_id", s.sessionId},
            {"session_num", s.sender->SessionNumber()},
            {"build", s.settings.build}};
}

const char* AdActionName(GAAdAction a) {
    switch (a) {
        case GAAdAction::Clicked: return "clicked";
        case GAAdAction::Show: return "show";
        case GAAdAction::FailedShow: return "failed_show";
        case GAAdAction::RewardReceived: return "reward_received";
        case GAAdAction::Request: return "request";
        case GAAdAction::Loaded: return "loaded";
        case GAAdAction::Undefined: break;
    }
    // Null marks an action that cannot be sent; NewAdEvent tests for it before it builds the
    // event.
    return nullptr;
}

const char* AdTypeName(GAAdType t) {
    switch (t) {
        case GAAdType::Video: return "video";
        case GAAdType::RewardedVideo: return "rewarded_video";
        case GAAdType::Playable: return "playable";
        case GAAdType::Interstitial: return "interstitial";
        case GAAdType::OfferWall: return "offer_wall";
        case GAAdType::Banner: return "banner";
        case GAAdType::Undefined: break;
    }
    return nullptr;
}

// One malformed event would make the collector refuse its whole batch, so it stops here.
bool Refuse(const std::string& what, const std::string& name) {
    engine::Log::Warning("Analytics: {} \"{}\" is not a valid event name; the event is not sent", what, name);
    // The constant true lets callers chain this after a failed check with &&, so the warning is
    // logged only for a rejected name and the caller then returns.
    return true;
}

void Progression(GAProgressionStatus status, const std::string& name, const int* score) {
    State& s = S();
    if (!s.sender) return;
    const char* prefix = status == GAProgressionStatus::Start      ? "Start"
                         : status == GAProgressionStatus::Complete ? "Complete"
                         : status == GAProgressionStatus::Fail     ? "Fail"
                                                                   : nullptr;
    if (!prefix) {
        engine::Log::Warning("Analytics: a progression event needs a status; the event is not sent");
        return;
    }
    if (!IsValidEventId(name, 3) && Refuse("progression", name)) return;
    nlohmann::json e = Annotations("progression");
    e["event_id"] = std::string(prefix) + ":" + name;
    int& attempts = s.attempts[name];
    if (status == GAProgressionStatus::Start) ++attempts;
    else {
        e["attempt_num"] = std::max(1, attempts);
        if (status == GAProgressionStatus::Complete) attempts = 0;
    }
    if (score && status != GAProgressionStatus::Start) e["score"] = *score;
    s.sender->Enqueue(e.dump());
}

void Design(const std::string& name, const float* value) {
    State& s = S();
    if (!s.sender) return;
    if (!IsValidEventId(name, 5) && Refuse("design", name)) return;
    nlohmann::json e = Annotations("design");
    e["event_id"] = name;
    // The pointer separates "no value" from a real value of 0, which is sent.
    if (value) e["value"] = *value;
    s.sender->Enqueue(e.dump());
}
}  // namespace

// During a session a new build string shows up in the next event, while keys, endpoint and timings
// wait for the next Initialize because the sender holds its own copies.
void GameAnalytics::Configure(GameAnalyticsSettings settings) { S().settings = std::move(settings); }

bool GameAnalytics::IsInitialized() { return S().sender != nullptr; }

void GameAnalytics::Initialize() {
    State& s = S();
    if (s.sender) return;
    s.platform = PlatformName();
    s.osVersion = OsVersion(s.platform);
    SenderOptions o;
    o.endpoint = s.settings.endpoint;
    o.gameKey = s.settings.gameKey;
    o.secretKey = s.settings.secretKey;
    if (!s.settings.dataFolder.empty()) o.queueFile = s.settings.dataFolder / QueueFileName;
    o.platform = s.platform;
    o.osVersion = s.osVersion;
    o.sdkVersion = kSdkVersion;
    o.sending = s.settings.sending && !o.endpoint.empty() && !o.gameKey.empty() && !o.secretKey.empty();
    o.flushInterval = s.settings.flushInterval;
    o.requestTimeout = s.settings.requestTimeout;
    o.firstBackoff = s.settings.firstBackoff;
    o.queueCap = s.settings.queueCap;
    // The browser's page has no threads to send from: its fetch answers on the main thread.
    if (auto fetch = MakeFetchPoster(o.endpoint, o.gameKey, o.secretKey)) o.poster = std::move(fetch);
    s.sender = std::make_unique<EventSender>(std::move(o));
    s.sessionId = NewUuid();
    s.sessionStart = std::chrono::steady_clock::now();
    s.attempts.clear();
    s.sender->Enqueue(Annotations("user").dump());
    // The session counter beside the queue already counts this session.
    s.sender->WriteNow();
    s.sender->FlushSoon();
}

void GameAnalytics::NewProgressionEvent(GAProgressionStatus status, const std::string& progression01) {
    Progression(status, progression01, nullptr);
}

void GameAnalytics::NewProgressionEvent(GAProgressionStatus status, const std::string& progression01, int score) {
    Progression(status, progression01, &score);
}

void GameAnalytics::NewDesignEvent(const std::string& eventName) { Design(eventName, nullptr); }

void GameAnalytics::NewDesignEvent(const std::string& eventName, float eventValue) { Design(eventName, &eventValue); }

void GameAnalytics::NewAdEvent(GAAdAction adAction, GAAdType adType, const std::string& adSdkName,
                               const std::string& adPlacement) {
    State& s = S();
    if (!s.sender) return;
    const char* action = AdActionName(adAction);
    const char* type = AdTypeName(adType);
    if (!action || !type || adSdkName.empty() || adPlacement.empty()) {
        engine::Log::Warning(
            "Analytics: an ad event needs an action, a type, an SDK name and a placement; the event is not sent");
        return;
    }
    nlohmann::json e = Annotations("ads");
    e["ad_action"] = action;
    e["ad_type"] = type;
    e["ad_sdk_name"] = adSdkName;
    e["ad_placement"] = adPlacement;
    s.sender->Enqueue(e.dump());
}

void GameAnalytics::NewBusinessEvent(const std::string& currency, int amount, const std::string& itemType,
                                     const std::string& itemId, const std::string& cartType) {
    State& s = S();
    if (!s.sender) return;
    std::string id = itemType + ":" + itemId;
    if (!IsValidEventId(id, 2) && Refuse("business", id)) return;
    nlohmann::json e = Annotations("business");
    e["event_id"] = id;
    e["amount"] = amount;
    e["currency"] = currency;
    // Incremented only after the id has passed its check, so a refused purchase uses up no number:
    // the first accepted one is 1, the next 2.
    e["transaction_num"] = ++s.transactions;
    e["cart_type"] = cartType;
    s.sender->Enqueue(e.dump());
}

void GameAnalytics::EndFrame() {
    State& s = S();
    if (!s.sender) return;
    s.sender->EndFrame();
    for (auto& line : s.sender->TakeLogs()) {
        if (line.warning) engine::Log::Warning("{}", line.text);
        else engine::Log::Info("{}", line.text);
    }
}

void GameAnalytics::WriteNow() {
    if (State& s = S(); s.sender) s.sender->WriteNow();
}

void GameAnalytics::Shutdown() {
    State& s = S();
    if (!s.sender) return;
    nlohmann::json e = Annotations("session_end");
    // The cast drops the fraction, so 90.9 seconds is reported as 90.
    e["length"] = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - s.sessionStart).count();
    s.sender->Enqueue(e.dump());
    s.sender->Shutdown();
    // Runs after the worker has stopped, to print the log lines it left behind, and before the
    // reset, since EndFrame does nothing without a sender.
    EndFrame();
    s.sender.reset();
}

void GameAnalytics::Update() { EndFrame(); }

void GameAnalytics::OnDestroy() { Shutdown(); }

}  // namespace GameAnalyticsSDK
