#pragma once
#include "game/publisher/gameanalytics/CollectorClient.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace GameAnalyticsSDK {

/// Sends one collector request at a time without making its caller wait: the answer comes to the
/// callback later, on the main thread (the browser's fetch completes in its own task). A poster
/// that is destroyed with a request in flight never calls its callback.
class AsyncPoster {
public:
    using Done = std::function<void(PostResult)>;
    virtual ~AsyncPoster() = default;
    /// Starts a POST of the JSON text to the route ("init" or "events"), gzipped and signed.
    virtual void Start(std::string_view route, std::string_view json, std::chrono::milliseconds timeout, Done done) = 0;
    /// Gives a poster that completes on the caller's side its chance to call back.
    virtual void Poll() {}
};

/// The browser's fetch (Emscripten's fetch API, no threads); null outside the web build.
std::unique_ptr<AsyncPoster> MakeFetchPoster(std::string endpoint, std::string gameKey, std::string secretKey);

}  // namespace GameAnalyticsSDK
