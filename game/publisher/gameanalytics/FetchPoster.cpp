#include "game/publisher/gameanalytics/AsyncPoster.h"

#ifdef __EMSCRIPTEN__
#include "game/publisher/gameanalytics/CollectorWire.h"

#include <emscripten/fetch.h>

#include <cstring>
#endif

namespace GameAnalyticsSDK {

#ifdef __EMSCRIPTEN__
namespace {

// One request in flight: the body and headers must outlive the fetch, and the poster may be gone
// by the time it completes.
struct Flight {
    std::weak_ptr<bool> alive;
    AsyncPoster::Done done;
    std::string gzip;
    std::string auth;
};

class FetchPoster final : public AsyncPoster {
public:
    FetchPoster(std::string endpoint, std::string gameKey, std::string secretKey)
        : _endpoint(std::move(endpoint)), _gameKey(std::move(gameKey)), _secretKey(std::move(secretKey)) {
        while (!_endpoint.empty() && _endpoint.back() == '/') _endpoint.pop_back();
    }

    void Start(std::string_view route, std::string_view json, std::chrono::milliseconds timeout, Done done) override {
        PostResult early;
        auto flight = std::make_unique<Flight>();
        flight->gzip = Gzip(json);
        if (flight->gzip.empty()) {
            early.reason = "the body could not be compressed";
            done(std::move(early));
            return;
        }
        flight->auth = Sign(flight->gzip, _secretKey);
        flight->alive = _alive;
        flight->done = std::move(done);

        emscripten_fetch_attr_t attr;
        emscripten_fetch_attr_init(&attr);
        std::strcpy(attr.requestMethod, "POST");
        attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
        attr.timeoutMSecs = static_cast<unsigned long>(timeout.count() > 0 ? timeout.count() : 1);
        const char* headers[] = {
            "Content-Type", "application/json", "Content-Encoding", "gzip", "Authorization", flight->auth.c_str(), nullptr};
        attr.requestHeaders = headers;  // copied into the request before emscripten_fetch returns
        attr.requestData = flight->gzip.data();
        attr.requestDataSize = flight->gzip.size();
        attr.onsuccess = &Finished;
        attr.onerror = &Finished;
        attr.userData = flight.release();
        const std::string url = _endpoint + "/v2/" + _gameKey + "/" + std::string(route);
        emscripten_fetch(&attr, url.c_str());
    }

private:
    static void Finished(emscripten_fetch_t* fetch) {
        std::unique_ptr<Flight> flight(static_cast<Flight*>(fetch->userData));
        PostResult r;
        const long status = fetch->status;
        if (status == 0) {
            r.reason = "no answer from the collector";
        } else if (fetch->numBytes > CollectorClient::MaxAnswerBytes) {
            r.reason = "the collector's answer was larger than " + std::to_string(CollectorClient::MaxAnswerBytes) + " bytes";
        } else {
            r = ClassifyAnswer(status, std::string(fetch->data ? fetch->data : "", static_cast<size_t>(fetch->numBytes)));
        }
        emscripten_fetch_close(fetch);
        if (!flight->alive.expired()) flight->done(std::move(r));
    }

    std::string _endpoint;
    std::string _gameKey;
    std::string _secretKey;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace

std::unique_ptr<AsyncPoster> MakeFetchPoster(std::string endpoint, std::string gameKey, std::string secretKey) {
    return std::make_unique<FetchPoster>(std::move(endpoint), std::move(gameKey), std::move(secretKey));
}
#else
// The signature is the web build's, which moves the three texts into its poster.
// NOLINTNEXTLINE(performance-unnecessary-value-param)
std::unique_ptr<AsyncPoster> MakeFetchPoster(std::string, std::string, std::string) { return nullptr; }
#endif

}  // namespace GameAnalyticsSDK
