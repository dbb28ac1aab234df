// The sender without a worker thread, as the web build runs it: the frame's events are written
// by EndFrame itself, one request is in flight at a time, and its answer comes back in a later
// frame. The poster here posts through the desktop client to the local collector, so the wire
// (route, gzip, signature) is checked as for the threaded sender.
#include "SenderTestEvents.h"
#include "TestCollector.h"

#include "game/publisher/gameanalytics/AsyncPoster.h"
#include "game/publisher/gameanalytics/EventQueue.h"
#include "game/publisher/gameanalytics/EventSender.h"
#include "support/TempDir.h"

#include "engine/platform/StorageSync.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <optional>
#include <thread>

using GameAnalyticsSDK::AsyncPoster;
using GameAnalyticsSDK::CollectorClient;
using GameAnalyticsSDK::EventQueue;
using GameAnalyticsSDK::EventSender;
using GameAnalyticsSDK::PostResult;
using GameAnalyticsSDK::SenderOptions;
using Answer = TestCollector::Answer;
using namespace std::chrono_literals;

namespace {
constexpr const char* kGameKey = "5c6bcb5402204249437fb5a7a80a4959";
constexpr const char* kSecret = "16813a12f718bc5c620f56944e1abc3ea13ccbac";

// Answers each request at the next Poll, as the browser's fetch answers in a later task.
class NextFramePoster final : public AsyncPoster {
public:
    explicit NextFramePoster(const std::string& endpoint) : _client(endpoint, kGameKey, kSecret) {}
    void Start(std::string_view route, std::string_view json, std::chrono::milliseconds timeout, Done done) override {
        if (_pending) ++overlapping;
        ++started;
        _pending = {_client.Post(route, json, timeout), std::move(done)};
    }
    void Poll() override {
        if (!_pending) return;
        auto [result, done] = std::move(*_pending);
        _pending.reset();
        done(std::move(result));
    }
    int started = 0;
    int overlapping = 0;

private:
    CollectorClient _client;
    std::optional<std::pair<PostResult, Done>> _pending;
};

std::string Event(int n) { return sender_test::Event(n, "webgl", "webgl"); }

using sender_test::Ids;
using sender_test::Queued;
using sender_test::Range;

// The rows another connection sees, read without the queue class (whose opening tells the hook).
size_t RowsSeen(const std::filesystem::path& file) {
    sqlite3* db = nullptr;
    size_t n = 0;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM events", -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW)
            n = static_cast<size_t>(sqlite3_column_int64(st, 0));
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return n;
}

struct PumpedSenderTest : ::testing::Test {
    TempDir dir;
    TestCollector collector{kGameKey, kSecret};
    std::filesystem::path file = dir.Path() / "queue.db";
    std::shared_ptr<NextFramePoster> poster = std::make_shared<NextFramePoster>(collector.Endpoint());

    SenderOptions Options() const {
        SenderOptions o;
        o.endpoint = collector.Endpoint();
        o.gameKey = kGameKey;
        o.secretKey = kSecret;
        o.queueFile = file;
        o.platform = "webgl";
        o.osVersion = "webgl";
        o.sdkVersion = "rest api v2";
        o.flushInterval = std::chrono::hours(1);
        o.firstBackoff = 20ms;
        o.requestTimeout = 2000ms;
        o.poster = poster;
        return o;
    }

    // Runs frames until the condition holds; the bound only guards against a hang.
    bool Frames(EventSender& sender, const std::function<bool()>& condition) {
        for (int i = 0; i < 3000; ++i) {
            if (condition()) return true;
            sender.EndFrame();
            std::this_thread::sleep_for(1ms);
        }
        return condition();
    }
};

TEST_F(PumpedSenderTest, EventsAreOnDiskAtTheEndOfTheirFrameAndGoOutOneRequestAtATime) {
    EventSender sender(Options());
    for (int i = 0; i < 1200; ++i) sender.Enqueue(Event(i));
    sender.EndFrame();
    // Written before anything is sent: a tab closed now keeps them.
    EXPECT_EQ(Queued(file), 1200u);
    EXPECT_EQ(poster->started, 0);
    sender.FlushSoon();
    // The last answer reaches the sender a frame after the collector took the batch.
    ASSERT_TRUE(Frames(sender, [&] { return Queued(file) == 0; }));
    EXPECT_EQ(collector.AcceptedBatches(), (std::vector<size_t>{500, 500, 200}));
    EXPECT_EQ(Ids(collector.AcceptedEvents()), Range(0, 1200));
    EXPECT_EQ(poster->overlapping, 0);
    EXPECT_EQ(poster->started, 4);  // init, then three batches
    EXPECT_EQ(Queued(file), 0u);
    for (const auto& r : collector.Requests()) {
        EXPECT_TRUE(r.signedRight);
        EXPECT_TRUE(r.gzip);
    }
}

// A refusal for good drops the batch; anything else keeps it for a retry after the backoff.
struct PumpedAnswerCase {
    const char* name;
    Answer answer;
    std::vector<int> delivered;
};

class PumpedAnswerTest : public PumpedSenderTest, public ::testing::WithParamInterface<PumpedAnswerCase> {};

TEST_P(PumpedAnswerTest, BatchIsDroppedOrRetriedAsTheAnswerSays) {
    collector.Script("events", {GetParam().answer});
    EventSender sender(Options());
    for (int i = 0; i < 3; ++i) sender.Enqueue(Event(i));
    sender.EndFrame();
    sender.FlushSoon();
    ASSERT_TRUE(Frames(sender, [&] { return collector.Requests().size() >= 2; }));  // init, the scripted answer
    for (int i = 3; i < 5; ++i) sender.Enqueue(Event(i));
    sender.EndFrame();
    sender.FlushSoon();
    ASSERT_TRUE(Frames(sender, [&] { return Queued(file) == 0; }));
    EXPECT_EQ(Ids(collector.AcceptedEvents()), GetParam().delivered);
    EXPECT_EQ(poster->overlapping, 0);
}

INSTANTIATE_TEST_SUITE_P(Answers, PumpedAnswerTest,
                         ::testing::Values(PumpedAnswerCase{"Refused", Answer::BadRequest, {3, 4}},
                                           PumpedAnswerCase{"ServerError", Answer::ServerError, {0, 1, 2, 3, 4}},
                                           PumpedAnswerCase{"NotJson", Answer::NotJson, {0, 1, 2, 3, 4}}),
                         [](const auto& info) { return std::string(info.param.name); });

// In the browser the queue's file is kept only once the page copies it after a commit.
TEST_F(PumpedSenderTest, EachFramesWriteAndEachSentBatchIsToldOnceCommitted) {
    std::vector<size_t> queuedAtCommit;
    engine::StorageSync::SetListener([&] { queuedAtCommit.push_back(RowsSeen(file)); });
    {
        EventSender sender(Options());
        queuedAtCommit.clear();  // opening and the session's facts
        for (int i = 0; i < 600; ++i) sender.Enqueue(Event(i));
        sender.EndFrame();
        sender.EndFrame();  // a frame without events writes nothing
        EXPECT_EQ(queuedAtCommit, (std::vector<size_t>{600}));
        sender.FlushSoon();
        ASSERT_TRUE(Frames(sender, [&] { return RowsSeen(file) == 0; }));
    }
    engine::StorageSync::SetListener({});
    // Written, then each batch's removal once the collector took it.
    EXPECT_EQ(queuedAtCommit, (std::vector<size_t>{600, 100, 0}));
}

TEST_F(PumpedSenderTest, ShutdownKeepsWhatIsQueuedForTheNextStart) {
    {
        EventSender sender(Options());
        for (int i = 0; i < 7; ++i) sender.Enqueue(Event(i));
        sender.Shutdown();  // a page being closed: nothing waits for the network
    }
    EXPECT_EQ(Queued(file), 7u);
    EXPECT_TRUE(collector.Requests().empty());
    EventSender next(Options());
    next.FlushSoon();
    ASSERT_TRUE(Frames(next, [&] { return Queued(file) == 0; }));
    EXPECT_EQ(Ids(collector.AcceptedEvents()), Range(0, 7));
}

TEST_F(PumpedSenderTest, AnswerToADestroyedSenderIsNotDelivered) {
    auto sender = std::make_unique<EventSender>(Options());
    sender->Enqueue(Event(0));
    sender->EndFrame();
    sender->FlushSoon();
    ASSERT_EQ(poster->started, 1);
    sender.reset();
    poster->Poll();  // the init answer comes after the page's sender has gone
    EXPECT_EQ(poster->started, 1);
}

}  // namespace
