// The publisher's kit as the game sets it up: level handles and what reaches the collector,
// the start-up events, the set-up hook, and the advertisement and cross-promotion facades.
#include "KitHost.h"

#include "game/publisher/AdvertisementManager.h"
#include "game/publisher/CrossPromoManager.h"
#include "game/publisher/LarkspinSDK.h"
#include "game/publisher/analytics/AnalyticsManager.h"
#include "game/publisher/analytics/Level.h"
#include "game/publisher/gameanalytics/EventQueue.h"
#include "game/publisher/gameanalytics/GameAnalytics.h"
#include "game/publisher/internal/AdvertisementManager.h"
#include "game/publisher/internal/AnalyticsManager.h"
#include "game/publisher/internal/CrossPromoManager.h"
#include "game/publisher/internal/GameAnalyticsManager.h"
#include "game/publisher/internal/LarkspinInternal.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/platform/FacebookBridge.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

#include <gtest/gtest.h>

using Larkspin::VantaSDK::LarkspinSDK;
using Larkspin::VantaSDK::Analytics::Level;

namespace {
// Keeps arrival order, so the front, back and index checks below speak of the order in which the
// collector got the events. The category is read without a presence check: events the collector
// accepted have passed its required-field test, which covers that key.
std::vector<nlohmann::json> OfCategory(const std::vector<nlohmann::json>& events, const std::string& category) {
    std::vector<nlohmann::json> out;
    for (const auto& e : events)
        if (e["category"] == category) out.push_back(e);
    return out;
}

// An event without an id becomes an empty string instead of an error, so a list comparison shows
// the gap at its place.
std::vector<std::string> EventIds(const std::vector<nlohmann::json>& events) {
    std::vector<std::string> out;
    for (const auto& e : events) out.push_back(e.value("event_id", std::string()));
    return out;
}

// Compares whole lines, not substrings, so two messages that differ by one letter are counted
// apart. The comparison adds 0 or 1.
int CountLog(const engine::LogCapture& log, const std::string& text) {
    int n = 0;
    for (const auto& line : log.Entries()) n += line.text == text;
    return n;
}

// Each test gets a new folder and a new collector. Both are members, so they outlive a KitHost
// made in the test body: events sent while the host closes still have a listener, and a second
// host finds what the first one stored.
struct KitTest : ::testing::Test {
    TempDir data;
    TestCollector collector{kSandboxGameKey, kSandboxSecret};

    // Filters a new snapshot at each call, so call it after the host's scope has ended if the
    // closing events matter.
    std::vector<nlohmann::json> Design() const { return OfCategory(collector.AcceptedEvents(), "design"); }
};
}  // namespace

// Follows one level from start to win through the real HTTP path. The host sits in an inner scope
// because its end is what sends the queue and closes the session.
TEST_F(KitTest, LevelSevenStartedThenWonReachesTheCollectorAsProgressionAndTime) {
    {
        // Must be gone before the events are read: the session_end checked below is sent by the
        // close.
        KitHost kit(data, collector.Endpoint());
        kit.Setup();
        ASSERT_NE(LarkspinSDK::Analytics(), nullptr);
        kit.Host().RunFrames(10);
        LarkspinSDK::Analytics()->GetLevel(7).ProgressionStart();
        kit.Host().RunFrames(90);  // 1.5 s of engine time
        LarkspinSDK::Analytics()->GetLevel(7).ProgressionComplete();
        kit.Host().RunFrames(1);
    }
    // One snapshot serves the progression and session checks, so front and back belong to the same
    // list.
    auto events = collector.AcceptedEvents();
    auto progression = OfCategory(events, "progression");
    ASSERT_EQ(EventIds(progression), (std::vector<std::string>{"Start:Level_0007", "Complete:Level_0007"}));
    EXPECT_FALSE(progression[0].contains("score"));
    // The start has no score field at all, while a completion without a given score reports 0. The
    // attempt number is 1 because one start came before it.
    EXPECT_EQ(progression[1]["score"], 0);
    EXPECT_EQ(progression[1]["attempt_num"], 1);
    auto time = Design();
    ASSERT_FALSE(time.empty());
    // The kit's own launch events are in the design category too, so the level time is looked for
    // at the end and not at index 0.
    EXPECT_EQ(time.back()["event_id"], "Time:Level_0007");
    EXPECT_NEAR(time.back()["value"].get<double>(), 1.5, 1e-3);
    // The session opens with a user event and closes with its length; every event is complete.
    EXPECT_EQ(events.front()["category"], "user");
    EXPECT_EQ(events.back()["category"], "session_end");
    EXPECT_TRUE(events.back()["length"].is_number_integer());
    for (const auto& e : events) {
        EXPECT_EQ(e["v"], 2);
        EXPECT_EQ(e["session_id"], events.front()["session_id"]);
    }
}

// Starts the same level twice with no result in between. At 60 frames a second, the failure comes
// 150 frames (2.5 s) after the first start and 30 frames (0.5 s) after the second, so the reported
// time tells which start was used.
TEST_F(KitTest, OneHandlePerLevelAndTheFailureTimeCountsFromTheLastStart) {
    {
        KitHost kit(data, collector.Endpoint());
        kit.Setup();
        auto* analytics = LarkspinSDK::Analytics();
        auto& level = analytics->GetLevel(3);
        // Compares addresses: the number 3 and the text "3" must lead to the same object, or a
        // start made through one would be unknown to the other.
        EXPECT_EQ(&level, &analytics->GetLevel("3"));
        level.ProgressionStart();
        kit.Host().RunFrames(120);
        analytics->GetLevel(3).ProgressionStart();
        kit.Host().RunFrames(30);
        analytics->GetLevel(3).ProgressionFailed();
        kit.Host().RunFrames(1);
    }
    auto progression = OfCategory(collector.AcceptedEvents(), "progression");
    ASSERT_EQ(EventIds(progression), (std::vector<std::string>{"Start:Level_0003", "Start:Level_0003", "Fail:Level_0003"}));
    // Attempts count starts, not failures: two starts and one failure give 2.
    EXPECT_EQ(progression[2]["attempt_num"], 2);
    EXPECT_NEAR(Design().back()["value"].get<double>(), 0.5, 1e-3);
    EXPECT_EQ(Design().back()["event_id"], "Time:Level_0003");
}

// Two hosts run one after the other on the same data folder, so the second pass sees the settings
// the first one left.
TEST_F(KitTest, FirstStartSendsFirstLaunchOnceAndEachStartCountsItsLaunch) {
    for (int run = 0; run < 2; ++run) {
        // Built anew in each pass and closed at its end, which makes every pass one full launch
        // with its own session.
        KitHost kit(data, collector.Endpoint());
        kit.Setup();
        kit.Host().RunFrames(2);
        EXPECT_EQ(kit.Host().Settings().GetInt("SessionCount"), run + 1);
        // The fallback of 1 differs from the expected 0, so a setting that was never written
        // cannot pass for a stored 0.
        EXPECT_EQ(kit.Host().Settings().GetInt("FirstLaunch", 1), 0);
        EXPECT_EQ(kit.Host().Settings().GetInt("AppInstalledEventFired"), 1);
    }
    auto design = Design();
    // Both runs together: the first sends FirstAppLaunch and AppLaunch, the second AppLaunch
    // alone. The value of AppLaunch is the launch count, 1 and then 2.
    ASSERT_EQ(EventIds(design), (std::vector<std::string>{"FirstAppLaunch", "AppLaunch", "AppLaunch"}));
    EXPECT_FALSE(design[0].contains("value"));
    EXPECT_EQ(design[1]["value"], 1.0);
    EXPECT_EQ(design[2]["value"], 2.0);
    // One installation: one user id, and the session number counts the starts.
    auto users = OfCategory(collector.AcceptedEvents(), "user");
    ASSERT_EQ(users.size(), 2u);
    EXPECT_EQ(users[0]["user_id"], users[1]["user_id"]);
    EXPECT_EQ(users[0]["session_num"], 1);
    EXPECT_EQ(users[1]["session_num"], 2);
}

// The launch counters promise that their events were queued: a kill at any point after they
// are written (here: before the first frame ends) must find the events in the durable queue.
TEST_F(KitTest, TheLaunchEventsAreOnDiskBeforeTheirCountersAre) {
    // Nothing listens there, so nothing leaves the queue while it is read.
    KitHost kit(data, "http://127.0.0.1:9");
    kit.Setup();
    ASSERT_EQ(kit.Host().Settings().GetInt("SessionCount"), 1);
    ASSERT_EQ(kit.Host().Settings().GetInt("FirstLaunch", 1), 0);
    GameAnalyticsSDK::EventQueue queue;
    std::string why;
    ASSERT_TRUE(queue.Open(data.Path() / GameAnalyticsSDK::GameAnalytics::QueueFileName, why)) << why;
    std::vector<nlohmann::json> rows;
    for (const auto& row : queue.Oldest(100)) rows.push_back(nlohmann::json::parse(row.body));
    EXPECT_EQ(EventIds(OfCategory(rows, "design")), (std::vector<std::string>{"FirstAppLaunch", "AppLaunch"}));
    EXPECT_EQ(OfCategory(rows, "user").size(), 1u);
}

// Calls the set-up hook three times: once with the name taken, once on free ground and once with
// the kit standing. Only the middle call may build anything.
TEST_F(KitTest, StartUpMakesTheKitOnceAndActivatesTheApp) {
    // Drops a bridge left by another test, since the Facebook counts at the end are read from the
    // bridge then in force.
    engine::SetFacebook(nullptr);
    KitHost kit(data, collector.Endpoint());
    // An object of the kit's name already there: the hook leaves it alone.
    engine::GameObject* existing = engine::GameObject::Create("LarkspinSDK");
    kit.Setup();
    // With the name taken the hook backs out as a whole: no component is added to the found
    // object, no GameAnalytics object appears and no instance is set.
    EXPECT_EQ(existing->GetComponent<LarkspinSDK>(), nullptr);
    EXPECT_EQ(engine::GameObject::Find("GameAnalytics"), nullptr);
    EXPECT_EQ(LarkspinSDK::Instance(), nullptr);

    // Destroyed at once because no frame runs before the next call, which has to find the name
    // free.
    engine::DestroyImmediate(existing);
    kit.Setup();
    // The repeat must change nothing. The single LarkspinSDK component and the counts of one
    // Facebook start and one activation below would show a second build.
    kit.Setup();
    engine::GameObject* main = engine::GameObject::Find("LarkspinSDK");
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(LarkspinSDK::Instance(), main->GetComponent<LarkspinSDK>());
    // The public facades and the internal managers are components of the same object, so the
    // static accessors are checked against what that object holds.
    EXPECT_EQ(LarkspinSDK::CrossPromo(), main->GetComponent<Larkspin::VantaSDK::CrossPromoManager>());
    EXPECT_EQ(LarkspinSDK::Advertisement(), main->GetComponent<Larkspin::VantaSDK::AdvertisementManager>());
    EXPECT_NE(main->GetComponent<Larkspin::Internal::CrossPromoManager>(), nullptr);
    EXPECT_EQ(Larkspin::Internal::LarkspinInternal::CrossPromo(), main->GetComponent<Larkspin::Internal::CrossPromoManager>());
    EXPECT_NE(engine::GameObject::Find("GameAnalytics"), nullptr);
    EXPECT_EQ(engine::FindObjectsOfType<LarkspinSDK>().size(), 1u);
    // GameAnalytics is the only back end; AppsFlyer's is never registered.
    const auto& managers = Larkspin::Internal::LarkspinInternal::Analytics().Managers();
    ASSERT_EQ(managers.size(), 1u);
    EXPECT_NE(dynamic_cast<Larkspin::Internal::Analytics::GameAnalyticsManager*>(managers[0].get()), nullptr);
    EXPECT_EQ(engine::Facebook().InitCalls(), 1);
    EXPECT_EQ(engine::Facebook().Activations(), 1);
    // The shipped configuration assets were read.
    ASSERT_NE(Larkspin::Internal::LarkspinInternal::ConfigurationObject(), nullptr);
    EXPECT_EQ(Larkspin::Internal::LarkspinInternal::ConfigurationConstants().InterstitialDelay, 30);
}

// A level number and the name expected for it.
struct NameCase {
    int level;
    const char* name;
};

class LevelNameTest : public ::testing::TestWithParam<NameCase> {};

// Numbers are filled with zeros to four digits and never cut: 7 becomes 0007, while 12345 keeps
// its five digits. The minus sign in -3 keeps it from being padded.
TEST_P(LevelNameTest, LevelNumberBecomesTheNameTheServiceSees) {
    EXPECT_EQ(Level::FormatLevelName(std::to_string(GetParam().level)), GetParam().name);
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelNameTest,
                         ::testing::Values(NameCase{7, "Level_0007"}, NameCase{0, "Level_0000"}, NameCase{12, "Level_0012"},
                                           NameCase{99, "Level_0099"}, NameCase{100, "Level_0100"}, NameCase{123, "Level_0123"},
                                           NameCase{999, "Level_0999"}, NameCase{1234, "Level_1234"},
                                           NameCase{12345, "Level_12345"}, NameCase{-3, "Level_-3"}),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

// The empty key is padded like a number, to four zeros. One character that is not a digit turns
// padding off, so 7a does not become 007a.
TEST(LevelNameTest, KeysThatAreNotDigitsStayAsTheyAre) {
    EXPECT_EQ(Level::FormatLevelName(""), "Level_0000");
    EXPECT_EQ(Level::FormatLevelName("7a"), "Level_7a");
}

TEST_F(KitTest, LevelHandleNamesEveryCustomEventAfterItsLevel) {
    {
        KitHost kit(data, collector.Endpoint());
        kit.Setup();
        LarkspinSDK::Analytics()
            ->GetLevel(-3)
            .Score(40)
            .Progression(50)
            .EarnMoney(5, 120)
            .Reset()
            .Skip()
            .CustomEvent("Hint")
            .CustomEvent("Hint", 2.5f);
        LarkspinSDK::Analytics()->GetLevel(12345).ProgressionStart();
        kit.Host().RunFrames(1);
    }
    auto design = Design();
    ASSERT_GE(design.size(), 8u);
    std::vector<nlohmann::json> custom(design.end() - 8, design.end());
    EXPECT_EQ(EventIds(custom),
              (std::vector<std::string>{"Level_-3", "Progression:Level_-3", "ClaimableMoney:Level_-3", "TotalMoney:Level_-3",
                                        "Level_-3", "Skip:Level_-3", "Level_-3:Hint", "Level_-3:Hint"}));
    std::vector<double> values;
    for (const auto& e : custom) values.push_back(e.value("value", -1.0));
    EXPECT_EQ(values, (std::vector<double>{40, 50, 5, 120, 0, 0, -1, 2.5}));
    EXPECT_EQ(EventIds(OfCategory(collector.AcceptedEvents(), "progression")), std::vector<std::string>{"Start:Level_12345"});
}

// With no advertisement back end set, a request still answers its callback, with false and before
// the call returns. Callers can therefore rely on getting a result.
TEST_F(KitTest, AdvertisementsWithoutABackEndTakeTheLoggedBranch) {
    KitHost kit(data, collector.Endpoint());
    // Opened before Setup so that the line logged during the kit's start-up is counted too.
    engine::LogCapture log;
    kit.Setup();
    auto* ads = LarkspinSDK::Advertisement();
    ASSERT_NE(ads, nullptr);
    int results = 0;
    // Starts as true so that the false checked after the first request can only have come from the
    // callback.
    bool shown = true;
    ads->ShowInterstitial([&](bool ok) { shown = ok, ++results; });
    EXPECT_EQ(results, 1);
    EXPECT_FALSE(shown);
    ads->ShowRewardedVideo([&](bool ok) { shown = ok, ++results; });
    EXPECT_EQ(results, 2);
    EXPECT_FALSE(ads->IsInterstitialAvailable());
    EXPECT_FALSE(ads->IsRewardedVideoAvailable());
    ads->ShowTestSuite();
    // One from the kit's start-up, three from the requests above.
    EXPECT_EQ(CountLog(log, "Advertisement configuration not present"), 4);
    // This wording differs from the one above by a letter. Lines are compared whole, so neither
    // count includes the other.
    EXPECT_EQ(CountLog(log, "Advertisement configuration no present"), 2);
    // The banner waits for a back end that never comes: nothing is shown.
    bool bannerDone = false;
    ads->ShowBanner([&] { bannerDone = true; });
    // A few frames give the pending banner request the chance to go wrong before its flags are
    // checked.
    kit.Host().RunFrames(5);
    EXPECT_FALSE(bannerDone);
    EXPECT_FALSE(ads->BannerDisplayed());

    EXPECT_TRUE(LarkspinSDK::CrossPromo()->CheckGdprCountry());
    // The consent answers are defaults: with no cross-promotion SDK the country check logs this
    // line and says true.
    EXPECT_EQ(CountLog(log, "Cross Promo sdk is not imported, will return default value: true"), 1);
    EXPECT_TRUE(LarkspinSDK::CrossPromo()->GetGdprValue());
}

// No back end is set here, so the backdrop is driven through the displayed flag alone.
TEST_F(KitTest, BannerBackdropIsHiddenAtTheConfiguredHeightUntilABannerShows) {
    KitHost kit(data, collector.Endpoint());
    kit.Setup();
    auto* ads = LarkspinSDK::Advertisement();
    engine::GameObject* backdrop = ads->BannerBackground();
    ASSERT_NE(backdrop, nullptr);
    EXPECT_FALSE(backdrop->ActiveSelf());
    // The argument lets the search include inactive objects, which it needs because the backdrop
    // is hidden at this point.
    auto* image = backdrop->GetComponentInChildren<engine::Image>(true);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(dynamic_cast<engine::RectTransform*>(image->GetTransform())->SizeDelta().y, 200.0f);
    ads->SetBannerDisplayed(true);
    EXPECT_TRUE(backdrop->ActiveSelf());
    // Hiding works without a back end: it clears the flag and the backdrop follows.
    ads->HideBanner();
    EXPECT_FALSE(backdrop->ActiveSelf());
    EXPECT_FALSE(ads->BannerDisplayed());
}

namespace {
// A back end whose interstitials and banners complete at once.
struct InstantAds : Larkspin::Internal::AdvertisementBase {
    int interstitialsShown = 0;
    // The flag belongs to the base class and is set within the call, so there is no loading phase
    // to wait for.
    void Initialize() override { IsInitialized = true; }
    bool IsInterstitialAvailable() override { return true; }
    void ShowInterstitial(std::function<void(bool)> onShown) override {
        ++interstitialsShown;
        // Answers inside the call, so a result is known as soon as the request returns.
        onShown(true);
    }
    bool IsRewardedVideoAvailable() override { return true; }
    void ShowRewardedVideo(std::function<void(bool)> done) override { done(true); }
    void ShowBanner(std::function<void()> onShown) override { onShown(); }
    // Drops its callback without calling it, so nothing here may wait for a hide to finish.
    void HideBanner(std::function<void()>) override {}
    void ShowTestSuite() override {}
    void RefreshUserConsent(bool) override {}
};
}  // namespace

// Drives the interstitial delay with a clock the test moves by hand, then shows a banner and reads
// its report from the collector.
TEST_F(KitTest, InterstitialsKeepTheirDelayAndAShownBannerIsReported) {
    {
        KitHost kit(data, collector.Endpoint());
        kit.Setup();
        auto& internal = Larkspin::Internal::LarkspinInternal::Advertisement();
        auto backEnd = std::make_unique<InstantAds>();
        // Taken before ownership moves to the kit. The pointer is good only while the kit holds
        // the back end, so it is not used after the inner scope.
        InstantAds* ads = backEnd.get();
        internal.SetBackEnd(std::move(backEnd));
        auto now = std::chrono::system_clock::now();
        // Captures the variable by reference, so adding to it moves the kit's time forward without
        // any sleeping.
        internal.SetClock([&] { return now; });
        std::vector<bool> results;
        auto show = [&] { LarkspinSDK::Advertisement()->ShowInterstitial([&](bool ok) { results.push_back(ok); }); };
        show();
        now += std::chrono::seconds(10);
        show();  // 10 s after the first, under the 30 s delay
        // Now 31 s after the first show and 21 s after the refusal. Success here proves that a
        // refused request does not start the delay again.
        now += std::chrono::seconds(21);
        show();
        EXPECT_EQ(results, (std::vector<bool>{true, false, true}));
        // The refused request never reached the back end: three requests, two shows.
        EXPECT_EQ(ads->interstitialsShown, 2);

        // Initialization is asked for explicitly because the back end was put in after the kit's
        // own start-up.
        LarkspinSDK::Advertisement()->Initialize();
        bool bannerDone = false;
        LarkspinSDK::Advertisement()->ShowBanner([&] { bannerDone = true; });
        // The banner request is carried on by frames, so its callback is checked only after some
        // have run.
        kit.Host().RunFrames(2);
        EXPECT_TRUE(bannerDone);
        EXPECT_TRUE(LarkspinSDK::Advertisement()->BannerDisplayed());
    }
    auto ads = OfCategory(collector.AcceptedEvents(), "ads");
    // Two interstitials were shown as well, yet the banner is the one ads event reported.
    ASSERT_EQ(ads.size(), 1u);
    EXPECT_EQ(ads[0]["ad_action"], "show");
    EXPECT_EQ(ads[0]["ad_type"], "banner");
    EXPECT_EQ(ads[0]["ad_sdk_name"], "default");
    EXPECT_EQ(ads[0]["ad_placement"], "default");
}

namespace {
// A phone's social SDK: already up, coming up on request, or failing to.
struct PhoneFacebook : engine::FacebookBridge {
    // Decides how Init ends, so it has to be set before Init is called.
    bool comesUp = true;
    bool IsInitialized() const override { return _initialized; }
    void Init(std::function<void()> onInitComplete) override {
        ++_initCalls;
        // The callback runs on failure too. It carries no result, so the caller has to ask
        // IsInitialized afterwards.
        _initialized = comesUp;
        onInitComplete();
    }
};

// The state before the start, how Init will end, and the counts expected from the kit.
struct FacebookCase {
    const char* name;
    bool upBefore;
    bool comesUp;
    int initCalls;
    int activations;
    int failureLogs;
};

class FacebookStartTest : public ::testing::TestWithParam<FacebookCase> {};
}  // namespace

// The kit must activate the app whether it finds the SDK up or brings it up itself, and must log
// instead when that fails.
TEST_P(FacebookStartTest, AppIsActivatedOnceTheSdkIsUp) {
    const FacebookCase c = GetParam();
    PhoneFacebook facebook;
    facebook.comesUp = c.comesUp;
    if (c.upBefore) facebook.Init([] {});  // brought up by the platform before the game starts
    // Calls made so far are subtracted later. In AlreadyUp the warm-up made one, so 1 - 1 leaves
    // the expected 0 for the kit.
    int callsBefore = facebook.InitCalls();
    // Has to be in place before Setup, which is where the kit looks for the bridge.
    engine::SetFacebook(&facebook);
    TempDir data;
    engine::LogCapture log;
    {
        KitHost kit(data, "");
        kit.Setup();
    }
    // The bridge is a local object, so it is unhooked before it goes away, and after the host that
    // used it has closed.
    engine::SetFacebook(nullptr);
    EXPECT_EQ(facebook.InitCalls() - callsBefore, c.initCalls);
    EXPECT_EQ(facebook.Activations(), c.activations);
    EXPECT_EQ(CountLog(log, "Failed to initialize facebook sdk"), c.failureLogs);
}

// Columns after the name: up before, comes up, init calls, activations, failure lines.
// FailsToComeUp expects one call, no activation and one line.
INSTANTIATE_TEST_SUITE_P(Sdk, FacebookStartTest,
                         ::testing::Values(FacebookCase{"AlreadyUp", true, true, 0, 1, 0},
                                           FacebookCase{"ComesUp", false, true, 1, 1, 0},
                                           FacebookCase{"FailsToComeUp", false, false, 1, 0, 1}),
                         [](const auto& info) { return std::string(info.param.name); });
