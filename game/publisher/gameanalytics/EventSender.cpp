#include "game/publisher/gameanalytics/EventSender.h"

#include "game/publisher/gameanalytics/CollectorClient.h"
#include "game/publisher/gameanalytics/CollectorWire.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <ctime>

namespace GameAnalyticsSDK {

namespace {
std::string Snippet(const std::string& body) {
    std::string s = body.substr(0, 200);
    for (char& c : s)
        if (c == '\n' || c == '\r') c = ' ';
    return s;
}
}  // namespace

EventSender::EventSender(SenderOptions options) : _o(std::move(options)) {
    std::string whyNot;
    _persistent = _queue.Open(_o.queueFile, whyNot) && _queue.IsPersistent();
    if (!_o.queueFile.empty() && !_persistent)
        Log(true, "Analytics: the event queue cannot be kept on disk (" + whyNot + "); events wait in memory");
    // The user id and session counter live beside the queue, so one installation keeps one id.
    if (auto id = _queue.Meta("user_id"); id && !id->empty()) _userId = *id;
    else {
        _userId = NewUuid();
        _queue.SetMeta("user_id", _userId);
    }
    _sessionNumber = 1;
    if (auto n = _queue.Meta("session_num")) _sessionNumber = std::max<int64_t>(1, std::atoll(n->c_str()) + 1);
    _queue.SetMeta("session_num", std::to_string(_sessionNumber));
    if (_o.poster) _nextFlush = Clock::now() + _o.flushInterval;
    else _worker = std::thread([this] { Run(); });
}

EventSender::~EventSender() { Shutdown(); }

void EventSender::Enqueue(std::string eventJson) { _frame.push_back(std::move(eventJson)); }

void EventSender::EndFrame() {
    if (_o.poster) {
        Persist(_frame);
        Pump();
        return;
    }
    if (_frame.empty()) return;
    {
        std::lock_guard lock(_mutex);
        if (_handedOver.empty()) _handedOver.swap(_frame);
        else {
            for (auto& e : _frame) _handedOver.push_back(std::move(e));
            _frame.clear();
        }
    }
    _wake.notify_one();
}

void EventSender::WriteNow() {
    std::lock_guard write(_writeMutex);
    std::vector<std::string> events;
    {
        std::lock_guard lock(_mutex);
        events.swap(_handedOver);
        for (auto& e : _frame) events.push_back(std::move(e));
        _frame.clear();
    }
    Persist(events);
}

void EventSender::FlushSoon() {
    if (_o.poster) {
        _flushAsked = true;
        Pump();
        return;
    }
    {
        std::lock_guard lock(_mutex);
        _flushAsked = true;
    }
    _wake.notify_one();
}

void EventSender::Shutdown() {
    if (_joined) return;
    if (_o.poster) {
        // A page being closed cannot wait for an answer: the events are kept for the next visit.
        Persist(_frame);
        _o.poster.reset();
        _joined = true;
        return;
    }
    EndFrame();
    {
        std::lock_guard lock(_mutex);
        _stopping = true;
        _giveUpAt = (Clock::now() + _o.exitBudget).time_since_epoch().count();
    }
    _wake.notify_one();
    if (_worker.joinable()) _worker.join();
    _joined = true;
}

std::vector<SenderLog> EventSender::TakeLogs() {
    std::lock_guard lock(_mutex);
    std::vector<SenderLog> out;
    out.swap(_logs);
    return out;
}

void EventSender::Log(bool warning, std::string text) {
    std::lock_guard lock(_mutex);
    _logs.push_back({warning, std::move(text)});
}

bool EventSender::FirstInStreak(const std::string& kind) {
    std::lock_guard lock(_streakMutex);
    return _loggedKinds.insert(kind).second;
}

void EventSender::Run() {
    Clock::time_point nextFlush = Clock::now() + _o.flushInterval;
    std::vector<std::string> events;
    for (;;) {
        bool flush = false, stopping = false;
        {
            std::unique_lock lock(_mutex);
            _wake.wait_until(lock, nextFlush, [&] { return _stopping || _flushAsked || !_handedOver.empty(); });
            stopping = _stopping;
            flush = _flushAsked || Clock::now() >= nextFlush;
            _flushAsked = false;
        }
        {
            // Taken under the write lock, so that a write on the main thread cannot slip in
            // between and put later events before these.
            std::lock_guard write(_writeMutex);
            {
                std::lock_guard lock(_mutex);
                events.swap(_handedOver);
            }
            Persist(events);
        }
        if (stopping) break;
        if (flush) {
            nextFlush = Clock::now() + _o.flushInterval;
            if (Clock::now() >= _notBefore) SendQueue(Clock::time_point::max());
            // While backing off, the retry comes when the backoff ends, not at the next interval.
            if (_notBefore > Clock::now()) nextFlush = _notBefore;
        }
    }
    // Shutdown: whatever is queued gets one try within the exit budget, backoff or not.
    SendQueue(Clock::time_point(Clock::duration(_giveUpAt.load())));
}

void EventSender::Persist(std::vector<std::string>& events) {
    // Events a failed write left behind go first, so the queue keeps their order.
    if (!_unwritten.empty()) {
        for (auto& e : events) _unwritten.push_back(std::move(e));
        events.swap(_unwritten);
        _unwritten.clear();
    }
    if (events.empty()) return;
    size_t dropped = 0;
    if (!_queue.Append(events, _o.queueCap, dropped)) {
        // A full disk or a file another program holds: keep them in memory for the next write.
        if (FirstInStreak("write")) Log(true, "Analytics: events could not be written to the queue; they wait in memory");
        if (events.size() > _o.queueCap) events.erase(events.begin(), events.end() - static_cast<std::ptrdiff_t>(_o.queueCap));
        _unwritten.swap(events);
    }
    if (dropped > 0 && FirstInStreak("cap"))
        Log(true, "Analytics: the event queue is full; the " + std::to_string(dropped) + " oldest events were dropped");
    events.clear();
}

std::chrono::milliseconds EventSender::TimeoutBefore(Clock::time_point deadline) const {
    if (deadline == Clock::time_point::max()) return _o.requestTimeout;
    // May come out as 0 or negative when the deadline is near or past; Post then returns without
    // sending.
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    return std::min(left, _o.requestTimeout);
}

void EventSender::Failed(const std::string& kind, const std::string& reason) {
    if (FirstInStreak(kind)) Log(true, "Analytics: " + reason + "; the events stay queued");
    _backoff = _backoff.count() == 0 ? _o.firstBackoff : std::min(_backoff * 2, _o.maxBackoff);
    _notBefore = Clock::now() + _backoff;
}

void EventSender::Succeeded() {
    _backoff = std::chrono::milliseconds{0};
    _notBefore = Clock::time_point{};
    std::lock_guard lock(_streakMutex);
    _loggedKinds.clear();
}

std::string EventSender::InitBody() const {
    nlohmann::json body = {{"platform", _o.platform}, {"os_version", _o.osVersion}, {"sdk_version", _o.sdkVersion}};
    return body.dump();
}

bool EventSender::EnsureInit(Clock::time_point deadline) {
    if (_initDone) return true;
    CollectorClient client(_o.endpoint, _o.gameKey, _o.secretKey);
    return InitAnswered(client.Post("init", InitBody(), TimeoutBefore(deadline), &_giveUpAt));
}

bool EventSender::InitAnswered(const PostResult& r) {
    if (r.outcome == PostOutcome::Rejected) {
        // Wrong keys or a malformed device description: nothing is sent, the events are kept for
        // a build with the right keys, and the game goes on.
        Failed("init-" + std::to_string(r.status), r.reason + ": " + Snippet(r.body));
        return false;
    }
    nlohmann::json answer = nlohmann::json::parse(r.body, nullptr, false);
    if (r.outcome != PostOutcome::Accepted || !answer.is_object()) {
        Failed("init-" + std::to_string(r.status),
               r.reason.empty() ? "the collector's init answer was not understood" : r.reason);
        return false;
    }
    if (answer.contains("server_ts") && answer["server_ts"].is_number_integer())
        _serverOffset = answer["server_ts"].get<int64_t>() - static_cast<int64_t>(std::time(nullptr));
    if (answer.contains("enabled") && answer["enabled"].is_boolean() && !answer["enabled"].get<bool>()) {
        if (!_disabled) Log(false, "Analytics: the collector has disabled this game; events stay queued");
        _disabled = true;
        return false;
    }
    _initDone = true;
    return true;
}

namespace {
std::string BatchBody(const std::vector<EventQueue::Row>& rows) {
    std::string body = "[";
    for (size_t i = 0; i < rows.size(); ++i) {
        if (i) body += ',';
        body += rows[i].body;
    }
    body += ']';
    return body;
}
}  // namespace

bool EventSender::EventsAnswered(int64_t lastId, size_t count, const PostResult& r) {
    if (r.outcome == PostOutcome::TryLater) {
        Failed("events-" + std::to_string(r.status), r.reason);
        return false;
    }
    if (r.outcome == PostOutcome::Rejected) {
        // The collector will refuse this batch every time: drop it so the rest can go.
        if (FirstInStreak("rejected-" + std::to_string(r.status)))
            Log(true, "Analytics: " + r.reason + ", " + std::to_string(count) + " events dropped: " + Snippet(r.body));
        std::lock_guard write(_writeMutex);
        _queue.RemoveThrough(lastId);
        return true;
    }
    {
        std::lock_guard write(_writeMutex);
        _queue.RemoveThrough(lastId);
    }
    Succeeded();
    return true;
}

void EventSender::SendQueue(Clock::time_point deadline) {
    if (!_o.sending || _disabled) return;
    if (!EnsureInit(deadline)) return;
    CollectorClient client(_o.endpoint, _o.gameKey, _o.secretKey);
    // Each pass removes a batch or stops, so the loop ends with the queue.
    while (Clock::now() < deadline && Clock::now().time_since_epoch().count() < _giveUpAt.load()) {
        std::vector<EventQueue::Row> rows;
        {
            std::lock_guard write(_writeMutex);
            rows = _queue.Oldest(_o.batchSize);
        }
        if (rows.empty()) return;
        PostResult r = client.Post("events", BatchBody(rows), TimeoutBefore(deadline), &_giveUpAt);
        if (!EventsAnswered(rows.back().id, rows.size(), r)) return;
    }
}

void EventSender::Pump() {
    if (!_o.poster) return;
    _o.poster->Poll();
    if (_inFlight || !_o.sending || _disabled) return;
    const Clock::time_point now = Clock::now();
    if (!_flushAsked && now < _nextFlush) return;
    if (now < _notBefore) {
        // While backing off, the retry comes when the backoff ends, not at the next interval.
        _nextFlush = _notBefore;
        return;
    }
    _flushAsked = false;
    _nextFlush = now + _o.flushInterval;
    StartNext();
}

void EventSender::StartNext() {
    if (!_o.poster || _inFlight || _disabled) return;
    // The poster may answer within Start; the flag is down again before the answer is handled.
    auto answered = [this](auto handle) {
        return [this, handle, alive = std::weak_ptr<char>(_alive)](PostResult r) {
            if (alive.expired()) return;
            _inFlight = false;
            if (handle(r)) StartNext();
            else if (_notBefore > Clock::now()) _nextFlush = _notBefore;
        };
    };
    if (!_initDone) {
        _inFlight = true;
        _o.poster->Start("init", InitBody(), _o.requestTimeout,
                         answered([this](const PostResult& r) { return InitAnswered(r); }));
        return;
    }
    std::vector<EventQueue::Row> rows;
    {
        std::lock_guard write(_writeMutex);
        rows = _queue.Oldest(_o.batchSize);
    }
    if (rows.empty()) return;
    const int64_t lastId = rows.back().id;
    const size_t count = rows.size();
    _inFlight = true;
    _o.poster->Start("events", BatchBody(rows), _o.requestTimeout,
                     answered([this, lastId, count](const PostResult& r) { return EventsAnswered(lastId, count, r); }));
}

}  // namespace GameAnalyticsSDK
