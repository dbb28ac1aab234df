// The collector's wire format: gzip bodies, their signature, event ids and generated ids.
#include "game/publisher/gameanalytics/CollectorWire.h"
#include "game/publisher/gameanalytics/EventNames.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <regex>

using namespace GameAnalyticsSDK;

// Puts the functions that prepare events for the collector through independent checks: zlib
// unpacks the gzip body, a published test vector confirms the signature, a pattern fits the
// generated ids, and a table lists event ids to accept or refuse. The tests share no state.
TEST(CollectorWireTest, GzipBodyInflatesBackToTheJson) {
    std::string json = R"([{"category":"design","event_id":"Time:Level_0007","value":12.5}])";
    std::string gz = Gzip(json);
    // A gzip stream has a 10-byte header and an 8-byte trailer, so anything shorter than 18 bytes
    // is malformed.
    ASSERT_GE(gz.size(), 18u);
    EXPECT_EQ(static_cast<unsigned char>(gz[0]), 0x1f);  // gzip magic, not a bare zlib stream
    EXPECT_EQ(static_cast<unsigned char>(gz[1]), 0x8b);
    z_stream z{};
    // 15 is the largest window size; adding 16 makes zlib accept a gzip wrapper and nothing else.
    ASSERT_EQ(inflateInit2(&z, 15 + 16), Z_OK);
    // The 16 spare bytes let output that is slightly too long show up as a mismatch.
    std::string out(json.size() + 16, '\0');
    z.next_in = reinterpret_cast<Bytef*>(gz.data());
    z.avail_in = static_cast<uInt>(gz.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(inflate(&z, Z_FINISH), Z_STREAM_END);
    out.resize(z.total_out);
    inflateEnd(&z);
    EXPECT_EQ(out, json);
}

TEST(CollectorWireTest, SignatureIsBase64OfTheHmacSha256) {
    // RFC 4231, test case 2.
    EXPECT_EQ(Sign("what do ya want for nothing?", "Jefe"), "W9zBRr9gdU5qBCQmCJV1x1oAPwidJzmDnexYuWTsOEM=");
    EXPECT_NE(Sign("what do ya want for nothing?", "Jeff"), Sign("what do ya want for nothing?", "Jefe"));
}

TEST(CollectorWireTest, IdsAreLowercaseVersionFourUuids) {
    // The fixed 4 is the version digit, and [89ab] holds the variant bits.
    std::regex form("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
    std::string a = NewUuid(), b = NewUuid();
    EXPECT_TRUE(std::regex_match(a, form)) << a;
    EXPECT_NE(a, b);
}

struct IdCase {
    const char* id;
    // The most colon-separated parts the id may have: "a:b:c:d:e" passes with 5, one part more
    // does not.
    int maxParts;
    bool valid;
};

class EventIdTest : public ::testing::TestWithParam<IdCase> {};

TEST_P(EventIdTest, CollectorTakesTheId) {
    const IdCase c = GetParam();
    EXPECT_EQ(IsValidEventId(c.id, c.maxParts), c.valid) << c.id;
}

INSTANTIATE_TEST_SUITE_P(
    Ids, EventIdTest,
    ::testing::Values(IdCase{"Level_0007", 3, true}, IdCase{"Level_-3", 3, true}, IdCase{"Time:Level_0007", 5, true},
                      IdCase{"a:b:c:d:e", 5, true}, IdCase{"a:b:c:d:e:f", 5, false}, IdCase{"", 5, false},
                      IdCase{"Time::Level", 5, false}, IdCase{"Level_0007:", 5, false}, IdCase{"Lével", 5, false},
                      IdCase{"x\"y", 5, false},
                      IdCase{"0123456789012345678901234567890123456789012345678901234567890123", 1, true},
                      IdCase{"01234567890123456789012345678901234567890123456789012345678901234", 1, false}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });
