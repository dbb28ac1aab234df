// Where the analytics keys and collector come from: the shipped asset, then the data folder's
// analytics.json, then the environment; a headless run sends only to a collector named outside
// the asset, and no key is ever written to the log.
#include "KitHost.h"

#include "game/publisher/internal/AnalyticsKeys.h"
#include "support/EnvGuard.h"

#include "engine/core/Log.h"

#include <gtest/gtest.h>

namespace {
struct KeysCase {
    const char* name;
    const char* fileEndpoint;  // null: no analytics.json
    const char* envEndpoint;
    const char* envSecret;
    bool sending;
    const char* endpoint;
    const char* secret;
};

class AnalyticsKeysTest : public ::testing::TestWithParam<KeysCase> {};
}  // namespace

TEST_P(AnalyticsKeysTest, LaterSourcesOverrideEarlierOnes) {
    const KeysCase c = GetParam();
    testsupport::EnvGuard env;
    env.Set(Larkspin::Internal::EndpointVariable, c.envEndpoint);
    env.Set(Larkspin::Internal::SecretKeyVariable, c.envSecret);
    env.Set(Larkspin::Internal::GameKeyVariable, nullptr);
    TempDir data;
    KitHost kit(data, c.fileEndpoint ? c.fileEndpoint : "");
    if (!c.fileEndpoint) std::filesystem::remove(data.Path() / Larkspin::Internal::OverrideFileName);
    engine::LogCapture log;
    auto s = Larkspin::Internal::ResolveGameAnalyticsSettings();
    EXPECT_EQ(s.sending, c.sending);
    EXPECT_EQ(s.endpoint, c.endpoint);
    EXPECT_EQ(s.secretKey, c.secret);
    EXPECT_EQ(s.gameKey, kSandboxGameKey);
    EXPECT_EQ(s.dataFolder, data.Path());
    for (const auto& line : log.Entries()) {
        EXPECT_EQ(line.text.find(s.secretKey), std::string::npos) << line.text;
        EXPECT_EQ(line.text.find(s.gameKey), std::string::npos) << line.text;
    }
}

INSTANTIATE_TEST_SUITE_P(Sources, AnalyticsKeysTest,
                         ::testing::Values(KeysCase{"AssetOnlyKeepsEvents", nullptr, nullptr, nullptr, false,
                                                    "https://sandbox-api.gameanalytics.com", kSandboxSecret},
                                           KeysCase{"DataFolderNamesTheCollector", "http://127.0.0.1:1", nullptr, nullptr, true,
                                                    "http://127.0.0.1:1", kSandboxSecret},
                                           KeysCase{"EnvironmentWins", "http://127.0.0.1:1", "http://127.0.0.1:2",
                                                    "other-secret", true, "http://127.0.0.1:2", "other-secret"},
                                           KeysCase{"NotAWebAddress", "file:///etc/passwd", nullptr, nullptr, false,
                                                    "file:///etc/passwd", kSandboxSecret}),
                         [](const auto& info) { return std::string(info.param.name); });
