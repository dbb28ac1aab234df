#include "game/publisher/gameanalytics/CollectorClient.h"

#include "game/publisher/gameanalytics/CollectorWire.h"

#ifdef __EMSCRIPTEN__
// The web build has no libcurl: its requests go through the browser's fetch (FetchPoster.cpp).
namespace GameAnalyticsSDK {
CollectorClient::CollectorClient(std::string endpoint, std::string gameKey, std::string secretKey)
    : _endpoint(std::move(endpoint)), _gameKey(std::move(gameKey)), _secretKey(std::move(secretKey)) {}
CollectorClient::~CollectorClient() = default;
PostResult CollectorClient::Post(std::string_view, std::string_view, std::chrono::milliseconds, const std::atomic<int64_t>*) {
    PostResult r;
    r.reason = "this build sends through the browser's fetch";
    return r;
}
}  // namespace GameAnalyticsSDK
#else
#include <curl/curl.h>

#include <mutex>

namespace GameAnalyticsSDK {

namespace {
struct Transfer {
    std::string body;
    bool overflow = false;
};

// Appends each chunk of the answer unless the total would pass the limit: with 65,000 bytes held,
// a chunk of 536 still fits into 65,536 and one of 537 does not. Returning less than n makes curl
// end the transfer with a write error, and the flag lets Post tell that case from a network
// failure.
size_t OnBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    size_t n = size * count;
    if (t->body.size() + n > CollectorClient::MaxAnswerBytes) {
        t->overflow = true;
        return 0;  // tells curl to stop reading
    }
    t->body.append(data, n);
    return n;
}

int64_t SteadyNow() { return std::chrono::steady_clock::now().time_since_epoch().count(); }

// Runs the transfer in steps of at most 50 ms, so that a give-up time set by another thread
// (the game's shutdown) ends it promptly rather than at its own time-out.
CURLcode Perform(CURLM* multi, CURL* curl, const std::atomic<int64_t>* giveUpAt) {
    if (curl_multi_add_handle(multi, curl) != CURLM_OK) return CURLE_FAILED_INIT;
    CURLcode rc = CURLE_OK;
    bool finished = false;
    for (;;) {
        int running = 0;
        if (curl_multi_perform(multi, &running) != CURLM_OK) {
            rc = CURLE_FAILED_INIT;
            break;
        }
        // Checked before the give-up time, so an answer that is already complete counts even when
        // time has run out.
        if (running == 0) {
            finished = true;
            break;
        }
        if (giveUpAt && SteadyNow() >= giveUpAt->load()) {
            rc = CURLE_ABORTED_BY_CALLBACK;
            break;
        }
        curl_multi_poll(multi, nullptr, 0, 50, nullptr);
    }
    if (finished) {
        int left = 0;
        while (CURLMsg* m = curl_multi_info_read(multi, &left))
            if (m->msg == CURLMSG_DONE && m->easy_handle == curl) rc = m->data.result;
    }
    // The easy handle has to leave the multi handle however the loop ended, since the next Post
    // adds it again.
    curl_multi_remove_handle(multi, curl);
    return rc;
}

void GlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}
}  // namespace

CollectorClient::CollectorClient(std::string endpoint, std::string gameKey, std::string secretKey)
    : _endpoint(std::move(endpoint)), _gameKey(std::move(gameKey)), _secretKey(std::move(secretKey)) {
    while (!_endpoint.empty() && _endpoint.back() == '/') _endpoint.pop_back();
    GlobalInit();
    _curl = curl_easy_init();
    _multi = curl_multi_init();
}

CollectorClient::~CollectorClient() {
    if (_curl) curl_easy_cleanup(static_cast<CURL*>(_curl));
    if (_multi) curl_multi_cleanup(static_cast<CURLM*>(_multi));
}

PostResult CollectorClient::Post(std::string_view route, std::string_view json, std::chrono::milliseconds timeout,
                                 const std::atomic<int64_t>* giveUpAt) {
    PostResult r;
    CURL* curl = static_cast<CURL*>(_curl);
    if (!curl || !_multi) {
        r.reason = "the HTTP client could not start";
        return r;
    }
    if (timeout.count() <= 0) {
        r.reason = "no time left to send";
        return r;
    }
    std::string gz = Gzip(json);
    if (gz.empty()) {
        r.reason = "the body could not be compressed";
        return r;
    }
    std::string url = _endpoint + "/v2/" + _gameKey + "/" + std::string(route);
    std::string auth = "Authorization: " + Sign(gz, _secretKey);
    curl_slist* headers = nullptr;
    headers = curl_slist_append(headers, "Content-Type: application/json");
    headers = curl_slist_append(headers, "Content-Encoding: gzip");
    headers = curl_slist_append(headers, auth.c_str());
    headers = curl_slist_append(headers, "Expect:");

    Transfer t;
    char error[CURL_ERROR_SIZE] = {0};
    curl_easy_reset(curl);
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_POST, 1L);
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, gz.data());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(gz.size()));
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(timeout.count()));
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(timeout.count()));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &OnBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error);
    CURLcode rc = Perform(static_cast<CURLM*>(_multi), curl, giveUpAt);
    curl_slist_free_all(headers);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &r.status);
    r.body = std::move(t.body);

    if (t.overflow) {
        r.status = 0;
        r.reason = "the collector's answer was larger than " + std::to_string(MaxAnswerBytes) + " bytes";
        return r;
    }
    if (rc != CURLE_OK) {
        r.status = 0;
        r.reason = std::string("no answer from the collector: ") + (error[0] ? error : curl_easy_strerror(rc));
        return r;
    }
    return ClassifyAnswer(r.status, std::move(r.body));
}

}  // namespace GameAnalyticsSDK
#endif
