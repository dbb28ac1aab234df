#include "game/publisher/internal/AnalyticsKeys.h"

#include "game/publisher/internal/LarkspinInternal.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/HeadlessHost.h"
#include "engine/platform/SettingsStore.h"

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <fstream>

namespace Larkspin::Internal {

namespace {
bool FromEnvironment(const char* name, std::string& out) {
    const char* v = std::getenv(name);
    // An empty variable counts as unset, so it cannot blank out a key found earlier.
    if (!v || !*v) return false;
    out = v;
    return true;
}

bool FromFile(const nlohmann::json& j, const char* field, std::string& out) {
    auto it = j.find(field);
    // The type is tested before get, which would throw on a number or null.
    if (it == j.end() || !it->is_string() || it->get<std::string>().empty()) return false;
    out = it->get<std::string>();
    return true;
}

bool IsWebAddress(const std::string& endpoint) {
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test. It is case-sensitive.
    return endpoint.rfind("https://", 0) == 0 || endpoint.rfind("http://", 0) == 0;
}
}  // namespace

GameAnalyticsSDK::GameAnalyticsSettings ResolveGameAnalyticsSettings() {
    GameAnalyticsSDK::GameAnalyticsSettings s;
    if (const GameInfos* infos = LarkspinInternal::ConfigurationObject()) {
        const GameConfiguration& c = infos->GetConfigurationForCurrentPlatform();
        s.gameKey = c.GameAnalyticsGameKey;
        s.secretKey = c.GameAnalyticsSecretKey;
        s.endpoint = c.GameAnalyticsEndpoint;
    }
    bool namedOutside = false;
    engine::SettingsStore* store = engine::CurrentSettings();
    if (store && store->IsPersistent()) {
        s.dataFolder = store->FilePath().parent_path();
        std::ifstream in(s.dataFolder / OverrideFileName);
        if (in) {
            nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
            if (!j.is_object())
                engine::Log::Warning("Analytics: {} in the data folder is not a JSON object; it is ignored", OverrideFileName);
            else {
                FromFile(j, "GameAnalyticsGameKey", s.gameKey);
                FromFile(j, "GameAnalyticsSecretKey", s.secretKey);
                namedOutside |= FromFile(j, "GameAnalyticsEndpoint", s.endpoint);
            }
        }
    }
    FromEnvironment(GameKeyVariable, s.gameKey);
    FromEnvironment(SecretKeyVariable, s.secretKey);
    namedOutside |= FromEnvironment(EndpointVariable, s.endpoint);

    engine::Engine* engine = engine::Engine::CurrentOrNull();
    bool headless = engine == nullptr || engine->IsHeadless();
    if (headless && !namedOutside) s.sending = false;
    if (!s.endpoint.empty() && !IsWebAddress(s.endpoint)) {
        engine::Log::Warning("Analytics: the collector address is not an http or https address; events are kept, not sent");
        s.sending = false;
    }
    if (s.sending && (s.gameKey.empty() || s.secretKey.empty() || s.endpoint.empty())) {
        engine::Log::Warning("Analytics: no game key, secret key or collector is set; events are kept, not sent");
        s.sending = false;
    }
    return s;
}

}  // namespace Larkspin::Internal
