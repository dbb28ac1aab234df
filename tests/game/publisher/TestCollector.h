#pragma once
// A stand-in for the analytics collector on 127.0.0.1: it speaks plain HTTP/1.1, checks each
// request as the real service does (the route, the signature of the exact body against the
// secret key, gzip, the fields every event needs) and answers as a test scripts it.
#include <nlohmann/json.hpp>

#include <atomic>
#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class TestCollector {
public:
    enum class Answer {
        Ok,           ///< 200 with the collector's JSON
        BadRequest,   ///< 400 with a reason
        ServerError,  ///< 500
        Silent,       ///< reads the request and never answers
        NotJson,      ///< 200 with an HTML page
        Endless,      ///< 200 announcing a huge body and sending until the client hangs up
        Redirect,     ///< 302 to another host
    };

    // Its implicit moves move strings and a JSON value, which do not throw; the check cannot tell
    // through the JSON library's invariant assertions.
    struct Request {        // NOLINT(bugprone-exception-escape)
        std::string route;  // "init" or "events"
        std::string gameKey;
        bool gzip = false;  // Content-Encoding: gzip and a body that inflates
        bool signedRight = false;
        nlohmann::json body;  // the inflated JSON (discarded when it does not parse)
        std::string problem;  // why the collector refused it, empty when it was valid
        Answer answer = Answer::Ok;
    };

    TestCollector(std::string gameKey, std::string secretKey);
    ~TestCollector();
    TestCollector(const TestCollector&) = delete;
    TestCollector& operator=(const TestCollector&) = delete;

    /// "http://127.0.0.1:<port>".
    std::string Endpoint() const;
    /// Answers for the next requests to a route, in order; after them, Ok.
    void Script(const std::string& route, const std::vector<Answer>& answers);

    std::vector<Request> Requests() const;
    /// Events of the events requests that were valid and answered Ok, in arrival order.
    std::vector<nlohmann::json> AcceptedEvents() const;
    /// Sizes of the accepted event batches.
    std::vector<size_t> AcceptedBatches() const;
    /// Waits (at most the bound, as a guard against a hang) until the condition holds.
    bool WaitFor(const std::function<bool()>& condition, std::chrono::seconds bound = std::chrono::seconds(30)) const;

    /// The fields every event must carry, as the collector's documentation lists them.
    static const std::vector<std::string>& RequiredFields();

private:
    void Serve();
    void Handle(int client);
    Answer NextAnswer(const std::string& route);

    std::string _gameKey;
    std::string _secretKey;
    int _listen = -1;
    int _port = 0;
    std::atomic<bool> _stop{false};
    mutable std::mutex _mutex;
    std::map<std::string, std::deque<Answer>> _script;
    std::vector<Request> _requests;
    std::thread _thread;
};
