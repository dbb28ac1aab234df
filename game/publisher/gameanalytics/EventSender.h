#pragma once
#include "game/publisher/gameanalytics/AsyncPoster.h"
#include "game/publisher/gameanalytics/EventQueue.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace GameAnalyticsSDK {

struct SenderOptions {
    std::string endpoint;
    std::string gameKey;
    std::string secretKey;
    /// The durable queue's file; empty keeps it in memory.
    std::filesystem::path queueFile;
    /// What the init request says of the device.
    std::string platform;
    std::string osVersion;
    std::string sdkVersion;
    /// False queues events without sending them (runs that must not reach the collector).
    bool sending = true;
    size_t batchSize = 500;
    size_t queueCap = 20000;
    std::chrono::milliseconds flushInterval{8000};
    std::chrono::milliseconds requestTimeout{10000};
    std::chrono::milliseconds exitBudget{2000};
    std::chrono::milliseconds firstBackoff{2000};
    std::chrono::milliseconds maxBackoff{300000};
    /// Set: no worker thread; EndFrame writes the frame's events itself and the poster sends
    /// (the browser, where a page without cross-origin isolation has no threads).
    std::shared_ptr<AsyncPoster> poster;
};

/// A line for the engine log, made on the worker and written on the main thread.
struct SenderLog {
    bool warning = false;
    std::string text;
};

/// Takes events from the main thread and delivers them in the background: each frame's events
/// are written to the durable queue in one transaction, then POSTed in batches of at most
/// batchSize, oldest first; a batch leaves the queue only once the collector accepted it or
/// refused it for good. Enqueue and EndFrame only touch memory, so a frame never waits on the
/// disk or the network. With a poster the same happens on the main thread: EndFrame writes the
/// frame's events in one transaction and starts the next request when one is due, and the
/// answers come back through the poster; Shutdown then only writes, and what is queued goes out
/// on the next start.
class EventSender {
public:
    explicit EventSender(SenderOptions options);
    /// Stops as Shutdown does.
    ~EventSender();
    EventSender(const EventSender&) = delete;
    EventSender& operator=(const EventSender&) = delete;

    /// Keeps one event (a JSON object's text) for the frame's durable write.
    void Enqueue(std::string eventJson);
    /// Hands the frame's events to the worker, which writes them before any send.
    void EndFrame();
    /// Writes this frame's events and those handed over to the durable queue before it returns
    /// (main thread; waits on the disk, never on the network), for events whose loss a caller
    /// could not tell from the traces it keeps.
    void WriteNow();
    /// Asks for a send now instead of at the next interval (a backoff still holds).
    void FlushSoon();
    /// Writes what is left, tries for at most exitBudget to send the queue, and stops the worker.
    void Shutdown();

    /// The lines to log since the last call (main thread).
    std::vector<SenderLog> TakeLogs();
    /// Seconds to add to the local clock to get the collector's, once init has answered.
    int64_t ServerOffsetSeconds() const { return _serverOffset.load(); }
    /// Small facts kept beside the queue; read before the worker starts.
    const std::string& UserId() const { return _userId; }
    int64_t SessionNumber() const { return _sessionNumber; }
    bool QueueIsPersistent() const { return _persistent; }

private:
    using Clock = std::chrono::steady_clock;
    void Run();
    /// Writes the handed-over events; false when there were none.
    void Persist(std::vector<std::string>& events);
    /// Sends batches until the queue is empty, a send fails or the deadline passes.
    void SendQueue(Clock::time_point deadline);
    bool EnsureInit(Clock::time_point deadline);
    void Failed(const std::string& kind, const std::string& reason);
    void Succeeded();
    void Log(bool warning, std::string text);
    /// True the first time a kind of failure is met in a streak.
    bool FirstInStreak(const std::string& kind);
    std::chrono::milliseconds TimeoutBefore(Clock::time_point deadline) const;
    /// What the init answer says; true once the queue may be sent.
    bool InitAnswered(const PostResult& r);
    /// Removes or keeps the batch ending at lastId as the answer says; true when the next may go.
    bool EventsAnswered(int64_t lastId, size_t count, const PostResult& r);
    std::string InitBody() const;
    /// With a poster: starts the next request if one is due and none is in flight.
    void Pump();
    void StartNext();

    SenderOptions _o;
    EventQueue _queue;
    std::string _userId;
    int64_t _sessionNumber = 0;
    bool _persistent = false;

    // Held for every use of the queue and of the events a failed write left behind, so that the
    // main thread can write while the worker waits on the network. Taken before _mutex.
    std::mutex _writeMutex;
    std::mutex _mutex;
    std::condition_variable _wake;
    std::vector<std::string> _frame;       // this frame's events (main thread side)
    std::vector<std::string> _handedOver;  // frames waiting for the worker's write
    bool _flushAsked = false;
    bool _stopping = false;
    // Steady-clock nanoseconds at which a request in flight is abandoned: the end of the exit
    // budget once Shutdown began, never before.
    std::atomic<int64_t> _giveUpAt{INT64_MAX};
    std::vector<SenderLog> _logs;

    // Worker side.
    std::vector<std::string> _unwritten;  // events whose durable write failed, retried first
    bool _initDone = false;
    bool _disabled = false;
    std::chrono::milliseconds _backoff{0};
    Clock::time_point _notBefore{};
    std::mutex _streakMutex;
    std::set<std::string> _loggedKinds;  // failures already told in this streak (under _streakMutex)
    std::atomic<int64_t> _serverOffset{0};
    std::thread _worker;
    bool _joined = false;

    // Poster side (main thread).
    bool _inFlight = false;
    // An answer that comes after the sender has gone finds this expired.
    std::shared_ptr<char> _alive = std::make_shared<char>();
    Clock::time_point _nextFlush{};
};

}  // namespace GameAnalyticsSDK
