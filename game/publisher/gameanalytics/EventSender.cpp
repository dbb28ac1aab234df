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
    _worker = std::thread([this] { Run(); });
}

EventSender::~EventSender() { Shutdown(); }

void EventSender::Enqueue(std::string eventJson) { _frame.push_back(std::move(eventJson)); }

void EventSender::EndFrame() {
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

void EventSender::FlushSoon() {
    {
        std::lock_guard lock(_mutex);
        _flushAsked = true;
    }
    _wake.notify_one();
}

void EventSender::Shutdown() {
    if (_joined) return;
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

void EventSender::Run() {
    Clock::time_point nextFlush = Clock::now() + _o.flushInterval;
    std::vector<std::string> events;
    for (;;) {
        bool flush = false, stopping = false;
        {
            std::unique_lock lock(_mutex);
            _wake.wait_until(lock, nextFlush, [&] { return _stopping || _flushAsked || !_handedOver.empty(); });
            events.swap(_handedOver);
            stopping = _stopping;
            flush = _flushAsked || Clock::now() >= nextFlush;
            _flushAsked = false;
        }
        Persist(events);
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
        if (_loggedKinds.insert("write").second)
            Log(true, "Analytics: events could not be written to the queue; they wait in memory");
        if (events.size() > _o.queueCap) events.erase(events.begin(), events.end() - static_cast<std::ptrdiff_t>(_o.queueCap));
        _unwritten.swap(events);
    }
    if (dropped > 0 && _loggedKinds.insert("cap").second)
        Log(true, "Analytics: the event queue is full; the " + std::to_string(dropped) + " oldest events were dropped");
    events.clear();
}

std::chrono::milliseconds EventSender::TimeoutBefore(Clock::time_point deadline) const {
    if (deadline == Clock::time_point::max()) return _o.requestTimeout;
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    return std::min(left, _o.requestTimeout);
}

void EventSender::Failed(const std::string& kind, const std::string& reason) {
    if (_loggedKinds.insert(kind).second) Log(true, "Analytics: " + reason + "; the events stay queued");
    _backoff = _backoff.count() == 0 ? _o.firstBackoff : std::min(_backoff * 2, _o.maxBackoff);
    _notBefore = Clock::now() + _backoff;
}

void EventSender::Succeeded() {
    _backoff = std::chrono::milliseconds{0};
    _notBefore = Clock::time_point{};
    _loggedKinds.clear();
}

bool EventSender::EnsureInit(Clock::time_point deadline) {
    if (_initDone) return true;
    CollectorClient client(_o.endpoint, _o.gameKey, _o.secretKey);
    nlohmann::json body = {{"platform", _o.platform}, {"os_version", _o.osVersion}, {"sdk_version", _o.sdkVersion}};
    PostResult r = client.Post("init", body.dump(), TimeoutBefore(deadline), &_giveUpAt);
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

void EventSender::SendQueue(Clock::time_point deadline) {
    if (!_o.sending || _disabled) return;
    if (!EnsureInit(deadline)) return;
    CollectorClient client(_o.endpoint, _o.gameKey, _o.secretKey);
    // Each pass removes a batch or stops, so the loop ends with the queue.
    while (Clock::now() < deadline && Clock::now().time_since_epoch().count() < _giveUpAt.load()) {
        std::vector<EventQueue::Row> rows = _queue.Oldest(_o.batchSize);
        if (rows.empty()) return;
        std::string body = "[";
        for (size_t i = 0; i < rows.size(); ++i) {
            if (i) body += ',';
            body += rows[i].body;
        }
        body += ']';
        PostResult r = client.Post("events", body, TimeoutBefore(deadline), &_giveUpAt);
        if (r.outcome == PostOutcome::TryLater) {
            Failed("events-" + std::to_string(r.status), r.reason);
            return;
        }
        if (r.outcome == PostOutcome::Rejected) {
            // The collector will refuse this batch every time: drop it so the rest can go.
            if (_loggedKinds.insert("rejected-" + std::to_string(r.status)).second)
                Log(true,
                    "Analytics: " + r.reason + ", " + std::to_string(rows.size()) + " events dropped: " + Snippet(r.body));
            _queue.RemoveThrough(rows.back().id);
            continue;
        }
        _queue.RemoveThrough(rows.back().id);
        Succeeded();
    }
}

}  // namespace GameAnalyticsSDK
