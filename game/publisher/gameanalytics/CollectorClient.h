#pragma once
#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

namespace GameAnalyticsSDK {

/// How the collector took one request.
enum class PostOutcome {
    Accepted,  ///< 2xx with a body that is empty or JSON
    Rejected,  ///< 4xx: the request itself is wrong; sending it again cannot help
    TryLater,  ///< no answer, 5xx, a redirect, a body that is not the collector's, or a time-out
};

struct PostResult {
    PostOutcome outcome = PostOutcome::TryLater;
    long status = 0;     ///< HTTP status, 0 without an answer
    std::string body;    ///< the answer's body (at most MaxAnswerBytes)
    std::string reason;  ///< a short text for the log; never holds a key or the address
};

/// POSTs gzip bodies signed with the secret key to "<endpoint>/v2/<game key>/<route>" over libcurl.
/// Redirects are not followed, only http and https are spoken, and an answer larger than
/// MaxAnswerBytes is cut off, so no collector can hold a request longer than its time-out.
class CollectorClient {
public:
    static constexpr size_t MaxAnswerBytes = size_t{64} * 1024;

    CollectorClient(std::string endpoint, std::string gameKey, std::string secretKey);
    ~CollectorClient();
    CollectorClient(const CollectorClient&) = delete;
    CollectorClient& operator=(const CollectorClient&) = delete;

    /// Sends a JSON text to the route ("init" or "events"), gzipped and signed; gives up at the
    /// time-out, or within 50 ms of the steady-clock time in giveUpAt (nanoseconds since the
    /// clock's epoch), which another thread may bring forward while the request runs.
    PostResult Post(std::string_view route, std::string_view json, std::chrono::milliseconds timeout,
                    const std::atomic<int64_t>* giveUpAt = nullptr);

private:
    std::string _endpoint;
    std::string _gameKey;
    std::string _secretKey;
    void* _curl = nullptr;
    void* _multi = nullptr;
};

}  // namespace GameAnalyticsSDK
