#include "game/publisher/gameanalytics/CollectorClient.h"

#include "game/publisher/gameanalytics/CollectorWire.h"

#include <curl/curl.h>
#include <nlohmann/json.hpp>

#include <mutex>

namespace GameAnalyticsSDK {

namespace {
struct Transfer {
    std::string body;
    bool overflow = false;
    const std::atomic<bool>* abort = nullptr;
};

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

int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* t = static_cast<Transfer*>(user);
    return t->abort && t->abort->load() ? 1 : 0;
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
}

CollectorClient::~CollectorClient() {
    if (_curl) curl_easy_cleanup(static_cast<CURL*>(_curl));
}

PostResult CollectorClient::Post(std::string_view route, std::string_view json, std::chrono::milliseconds timeout,
                                 const std::atomic<bool>* abort) {
    PostResult r;
    CURL* curl = static_cast<CURL*>(_curl);
    if (!curl) {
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
    t.abort = abort;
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
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &OnProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &t);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error);
    CURLcode rc = curl_easy_perform(curl);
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
    if (r.status >= 200 && r.status < 300) {
        bool json = r.body.empty() || nlohmann::json::accept(r.body);
        // A page that is not JSON under a 200 (a captive portal, a proxy) is not the collector.
        r.outcome = json ? PostOutcome::Accepted : PostOutcome::TryLater;
        if (!json) r.reason = "the collector's answer was not JSON";
    } else if (r.status >= 400 && r.status < 500) {
        r.outcome = PostOutcome::Rejected;
        r.reason = "the collector refused the request (" + std::to_string(r.status) + ")";
    } else {
        r.reason = "the collector answered " + std::to_string(r.status);
    }
    return r;
}

}  // namespace GameAnalyticsSDK
