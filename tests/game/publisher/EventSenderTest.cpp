// The analytics worker against a local collector: batching, retries, refusals, bad answers,
// the bounded shutdown and the queue that outlives the process.
#include "SenderTestEvents.h"
#include "TestCollector.h"

#include "game/publisher/gameanalytics/EventQueue.h"
#include "game/publisher/gameanalytics/EventSender.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <sys/wait.h>
#include <unistd.h>
#include <csignal>

using GameAnalyticsSDK::EventQueue;
using GameAnalyticsSDK::EventSender;
using GameAnalyticsSDK::SenderOptions;
using Answer = TestCollector::Answer;
using namespace std::chrono_literals;

namespace {
constexpr const char* kGameKey = "5c6bcb5402204249437fb5a7a80a4959";
constexpr const char* kSecret = "16813a12f718bc5c620f56944e1abc3ea13ccbac";

// A design event with every field the collector requires; its id carries a sequence number.
std::string Event(int n) { return sender_test::Event(n, "linux 6.1", "linux"); }

using sender_test::Ids;
using sender_test::Queued;
using sender_test::Range;

// Counts log entries that contain the text, not how often the text occurs within one entry.
int CountLogs(const std::vector<GameAnalyticsSDK::SenderLog>& logs, const std::string& part) {
    int n = 0;
    for (const auto& l : logs) n += l.text.find(part) != std::string::npos;
    return n;
}

SenderOptions OptionsFor(const std::string& endpoint, const std::filesystem::path& file) {
    SenderOptions o;
    o.endpoint = endpoint;
    o.gameKey = kGameKey;
    o.secretKey = kSecret;
    o.queueFile = file;
    o.platform = "linux";
    o.osVersion = "linux 6.1";
    o.sdkVersion = "rest api v2";
    // Only FlushSoon and retries send, so each test decides when.
    o.flushInterval = std::chrono::hours(1);
    // Short enough that several retries fit into one wait of a test.
    o.firstBackoff = 50ms;
    o.requestTimeout = 2000ms;
    return o;
}

// EndFrame closes the frame's events and is enough to get them written to the queue; FlushSoon is
// what asks for them to be sent.
void Send(EventSender& s, int from, int to) {
    for (int i = from; i < to; ++i) s.Enqueue(Event(i));
    s.EndFrame();
    s.FlushSoon();
}

// The order of the members matters: the file path is built from the folder, so the folder must
// come first. A test's sender is a local variable and is therefore destroyed before the collector
// and the folder.
struct SenderTest : ::testing::Test {
    TempDir dir;
    TestCollector collector{kGameKey, kSecret};
    std::filesystem::path file = dir.Path() / "queue.db";

    SenderOptions Options() const { return OptionsFor(collector.Endpoint(), file); }
};
}  // namespace

TEST_F(SenderTest, QueuedEventsGoOutOldestFirstInBatchesOfAtMostFiveHundred) {
    EventSender sender(Options());
    Send(sender, 0, 1200);
    ASSERT_TRUE(collector.WaitFor([&] { return collector.AcceptedEvents().size() >= 1200; }));
    // 1200 events at no more than 500 a batch make 500, 500 and a rest of 200.
    EXPECT_EQ(collector.AcceptedBatches(), (std::vector<size_t>{500, 500, 200}));
    EXPECT_EQ(Ids(collector.AcceptedEvents()), Range(0, 1200));
    sender.Shutdown();
    EXPECT_EQ(Queued(file), 0u);
    auto requests = collector.Requests();
    ASSERT_FALSE(requests.empty());
    // The sender introduces itself with an init request before it sends any events.
    EXPECT_EQ(requests.front().route, "init");
    for (const auto& r : requests) {
        EXPECT_TRUE(r.signedRight);
        EXPECT_TRUE(r.gzip);
    }
}

// A refusal for good drops the batch (logged once however often it happens); an answer that
// is not the collector's acceptance keeps it for a retry that delivers it once.
struct AnswerCase {
    const char* name;
    Answer answer;
    bool dropped;
    // Part of the log line that must appear exactly once, though the answer is given twice.
    const char* logged;
};

// SenderTest already derives from ::testing::Test, so the parameter comes through
// WithParamInterface; TestWithParam would bring in a second Test base.
class SenderAnswerTest : public SenderTest, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(SenderAnswerTest, BatchIsDroppedOrRetriedAsTheAnswerSays) {
    const AnswerCase c = GetParam();
    // The bad answer is scripted for two events requests; the third one gets the collector's
    // normal acceptance.
    collector.Script("events", {c.answer, c.answer});
    SenderOptions o = Options();
    o.requestTimeout = 500ms;  // the silent collector
    EventSender sender(o);
    Send(sender, 0, 3);
    if (c.dropped) {
        // Two requests are the init and the refused batch. The queue is polled separately, since
        // the rows are deleted only after the answer has come back.
        ASSERT_TRUE(collector.WaitFor([&] { return collector.Requests().size() >= 2; }));
        ASSERT_TRUE(collector.WaitFor([&] { return Queued(file) == 0; }));
        Send(sender, 3, 5);  // refused again: still one line in the log
        ASSERT_TRUE(collector.WaitFor([&] { return collector.Requests().size() >= 3 && Queued(file) == 0; }));
        // The script is used up, so this event is accepted. Had a refused batch been kept, ids 0
        // to 4 would turn up beside the 5.
        Send(sender, 5, 6);
        ASSERT_TRUE(collector.WaitFor([&] { return !collector.AcceptedEvents().empty(); }));
        EXPECT_EQ(Ids(collector.AcceptedEvents()), std::vector<int>{5});
    } else {
        ASSERT_TRUE(collector.WaitFor([&] { return collector.AcceptedEvents().size() >= 3; }));
        EXPECT_EQ(Ids(collector.AcceptedEvents()), Range(0, 3));
        int tries = 0;
        for (const auto& r : collector.Requests()) tries += r.route == "events";
        EXPECT_EQ(tries, 3);  // two failures, then the delivery
    }
    // The worker is stopped before its logs are taken, so no line can still be on its way.
    sender.Shutdown();
    EXPECT_EQ(Queued(file), 0u);
    EXPECT_EQ(CountLogs(sender.TakeLogs(), c.logged), 1);
}

INSTANTIATE_TEST_SUITE_P(Answers, SenderAnswerTest,
                         ::testing::Values(AnswerCase{"Refused", Answer::BadRequest, true, "refused the request (400)"},
                                           AnswerCase{"ServerError", Answer::ServerError, false, "answered 500"},
                                           AnswerCase{"NotJson", Answer::NotJson, false, "not JSON"},
                                           AnswerCase{"EndlessBody", Answer::Endless, false, "larger than"},
                                           AnswerCase{"Silent", Answer::Silent, false, "no answer"},
                                           AnswerCase{"RedirectElsewhere", Answer::Redirect, false, "answered 302"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SenderTest, WrongSecretIsRefusedAndTheEventsStayQueued) {
    SenderOptions o = Options();
    o.secretKey = "not-the-secret";
    EventSender sender(o);
    Send(sender, 0, 4);
    // A refused init is repeated, and no events request may follow until one succeeds; that is why
    // each route checked below is init.
    ASSERT_TRUE(collector.WaitFor([&] { return collector.Requests().size() >= 3; }));  // retried with backoff
    sender.Shutdown();
    for (const auto& r : collector.Requests()) {
        EXPECT_EQ(r.route, "init");
        EXPECT_FALSE(r.signedRight);
    }
    EXPECT_TRUE(collector.AcceptedEvents().empty());
    EXPECT_EQ(Queued(file), 4u);
    auto logs = sender.TakeLogs();
    EXPECT_EQ(CountLogs(logs, "refused the request (401)"), 1);
    // Neither the secret nor the game key may show up in the log, even when the collector refuses
    // them.
    EXPECT_EQ(CountLogs(logs, "not-the-secret"), 0);
    EXPECT_EQ(CountLogs(logs, kGameKey), 0);
}

TEST_F(SenderTest, FailedTlsHandshakeKeepsTheQueue) {
    SenderOptions o = Options();
    // Keeps the collector's port, the text after the last colon, but speaks https to it, so the
    // handshake fails.
    o.endpoint = "https://127.0.0.1:" + collector.Endpoint().substr(collector.Endpoint().rfind(':') + 1);
    EventSender sender(o);
    Send(sender, 0, 2);
    std::vector<GameAnalyticsSDK::SenderLog> logs;
    ASSERT_TRUE(collector.WaitFor([&] {
        // Entries are gathered across polls, so a line taken in an earlier round still counts.
        for (auto& l : sender.TakeLogs()) logs.push_back(l);
        return CountLogs(logs, "no answer") > 0;
    }));
    sender.Shutdown();
    EXPECT_EQ(CountLogs(logs, "no answer"), 1);
    EXPECT_EQ(Queued(file), 2u);
    EXPECT_TRUE(collector.AcceptedEvents().empty());
}

TEST_F(SenderTest, ShutdownAbandonsARequestThatHangsAtTheEndOfItsBudget) {
    collector.Script("events", {Answer::Silent});
    SenderOptions o = Options();
    o.requestTimeout = std::chrono::minutes(5);
    o.exitBudget = 300ms;
    EventSender sender(o);
    Send(sender, 0, 2);
    // The second request is the events batch that gets no answer, so Shutdown begins while it is
    // hanging.
    ASSERT_TRUE(collector.WaitFor([&] { return collector.Requests().size() >= 2; }));
    auto begin = std::chrono::steady_clock::now();
    sender.Shutdown();
    // Far below the request's own time-out: the budget ended the wait.
    EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(20));
    // A batch without an answer counts as undelivered and stays for the next start.
    EXPECT_EQ(Queued(file), 2u);
}

TEST_F(SenderTest, FullQueueDropsTheOldestAndSaysSoOnce) {
    SenderOptions o = Options();
    // With sending off, rows leave the queue only because of the cap.
    o.sending = false;
    o.queueCap = 100;
    EventSender sender(o);
    for (int frame = 0; frame < 3; ++frame) {
        for (int i = frame * 50; i < frame * 50 + 50; ++i) sender.Enqueue(Event(i));
        sender.EndFrame();
    }
    sender.Shutdown();
    EventQueue q;
    std::string why;
    ASSERT_TRUE(q.Open(file, why));
    // Asks for far more than the cap, so surplus rows would be seen.
    auto rows = q.Oldest(1000);
    ASSERT_EQ(rows.size(), 100u);
    // Three frames of 50 make 150 events; the cap of 100 pushes out 0 to 49, which leaves 50 as
    // the oldest.
    EXPECT_EQ(nlohmann::json::parse(rows.front().body)["event_id"], "Test:50");
    EXPECT_EQ(CountLogs(sender.TakeLogs(), "oldest events were dropped"), 1);
}

// The child is forked before any thread of the test starts, so it inherits no held lock.
TEST(SenderRestartTest, EventsOfAKilledProcessAreSentOnTheNextStartOnce) {
    TempDir dir;
    std::filesystem::path file = dir.Path() / "queue.db";
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Nothing listens there: this run dies with its events queued.
        EventSender sender(OptionsFor("http://127.0.0.1:9", file));
        for (int i = 0; i < 30; ++i) sender.Enqueue(Event(i));
        sender.EndFrame();
        while (Queued(file) < 30) usleep(1000);
        // SIGKILL cannot be caught, so neither Shutdown nor a destructor runs and just the rows
        // already on disk survive. The loop before it waits until all 30 are there.
        raise(SIGKILL);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    ASSERT_EQ(Queued(file), 30u);

    TestCollector collector(kGameKey, kSecret);
    EventSender next(OptionsFor(collector.Endpoint(), file));
    // Two new events join the 30 left over; the exact list 0 to 31 below shows that the old ones
    // go first and nothing is sent twice.
    Send(next, 30, 32);
    ASSERT_TRUE(collector.WaitFor([&] { return collector.AcceptedEvents().size() >= 32; }));
    next.Shutdown();
    EXPECT_EQ(Ids(collector.AcceptedEvents()), Range(0, 32));
    EXPECT_EQ(Queued(file), 0u);
}

// A caller that keeps its own trace of an event (a counter in the settings) writes it first.
TEST_F(SenderTest, WriteNowHasTheEventsOnDiskWhenItReturnsWhileASendHangs) {
    collector.Script("init", {Answer::Silent});
    SenderOptions o = Options();
    o.requestTimeout = 5s;
    o.exitBudget = 200ms;
    EventSender sender(o);
    Send(sender, 0, 2);
    sender.FlushSoon();
    ASSERT_TRUE(collector.WaitFor([&] { return !collector.Requests().empty(); }));
    for (int i = 2; i < 5; ++i) sender.Enqueue(Event(i));
    sender.WriteNow();
    EXPECT_EQ(Queued(file), 5u);
    EventQueue q;
    std::string why;
    ASSERT_TRUE(q.Open(file, why));
    std::vector<nlohmann::json> rows;
    for (const auto& r : q.Oldest(10)) rows.push_back(nlohmann::json::parse(r.body));
    EXPECT_EQ(Ids(rows), Range(0, 5));
}

// The settings store refuses another program's database; the queue does the same and leaves it untouched.
TEST(EventQueueTest, AnotherProgramsDatabaseIsLeftAsItIs) {
    TempDir dir;
    const std::filesystem::path file = dir.Path() / "queue.db";
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.string().c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "CREATE TABLE photos(id INTEGER PRIMARY KEY, name TEXT);", nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(other);

    EventQueue q;
    std::string why;
    EXPECT_FALSE(q.Open(file, why));
    EXPECT_FALSE(q.IsPersistent());
    EXPECT_NE(why.find("not an event queue"), std::string::npos) << why;
    size_t dropped = 0;
    EXPECT_TRUE(q.Append({Event(0)}, 10, dropped));  // the queue runs in memory
    q.Open("", why);

    ASSERT_EQ(sqlite3_open(file.string().c_str(), &other), SQLITE_OK);
    std::vector<std::string> names;
    sqlite3_exec(
        other, "SELECT name FROM sqlite_master ORDER BY name;",
        [](void* out, int, char** values, char**) {
            static_cast<std::vector<std::string>*>(out)->push_back(values[0]);
            return 0;
        },
        &names, nullptr);
    std::string mode;
    sqlite3_exec(
        other, "PRAGMA journal_mode;",
        [](void* out, int, char** values, char**) {
            *static_cast<std::string*>(out) = values[0];
            return 0;
        },
        &mode, nullptr);
    sqlite3_close(other);
    EXPECT_EQ(names, std::vector<std::string>{"photos"});
    EXPECT_EQ(mode, "delete");

    // A queue of an older run, and a fresh file, are the queue's own.
    EventQueue fresh;
    EXPECT_TRUE(fresh.Open(dir.Path() / "new.db", why)) << why;
    EXPECT_TRUE(fresh.Append({Event(1)}, 10, dropped));
    fresh.Open("", why);
    EventQueue again;
    EXPECT_TRUE(again.Open(dir.Path() / "new.db", why)) << why;
    EXPECT_EQ(again.Count(), 1u);
}

TEST_F(SenderTest, EventsAFailedWriteLeftAreWrittenFirstByTheNextOne) {
    SenderOptions o = Options();
    o.sending = false;
    EventSender sender(o);
    // Another program holds the queue's write lock past the worker's patience.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.string().c_str(), &other), SQLITE_OK);
    // IMMEDIATE takes the write lock at once; a plain BEGIN would not take it before the first
    // write.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE;", nullptr, nullptr, nullptr), SQLITE_OK);
    Send(sender, 0, 3);
    std::vector<GameAnalyticsSDK::SenderLog> logs;
    ASSERT_TRUE(collector.WaitFor([&] {
        for (auto& l : sender.TakeLogs()) logs.push_back(l);
        // The lock is held until the worker reports the failed write, so events 0 to 2 are certain
        // to have missed the disk once.
        return CountLogs(logs, "could not be written") > 0;
    }));
    sqlite3_exec(other, "COMMIT;", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    Send(sender, 3, 5);
    // Five rows are the three left from the failed write plus the two new ones.
    ASSERT_TRUE(collector.WaitFor([&] { return Queued(file) == 5; }));
    sender.Shutdown();
    EventQueue q;
    std::string why;
    ASSERT_TRUE(q.Open(file, why));
    std::vector<nlohmann::json> rows;
    for (const auto& r : q.Oldest(10)) rows.push_back(nlohmann::json::parse(r.body));
    // The order in the file matters as well: 0 to 2 must stand before 3 and 4, because the queue
    // is sent oldest first.
    EXPECT_EQ(Ids(rows), Range(0, 5));
}
