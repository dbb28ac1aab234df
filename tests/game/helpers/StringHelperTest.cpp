#include "game/helpers/StringHelper.h"

#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using Pieces = std::vector<std::string>;

TEST(StringHelperTest, ClockTimes) {
    struct Case {
        long long seconds;
        const char* time;
        const char* minTime;
    };
    const Case cases[] = {
        {0, "00:00:00", "00:00"},     {59, "00:00:59", "00:59"},      {60, "00:01:00", "01:00"},
        {3725, "01:02:05", "02:05"},  {35999, "09:59:59", "59:59"},   {36000, "10:00:00", "00:00"},
        {40000, "11:06:40", "06:40"}, {360000, "100:00:00", "00:00"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StringHelper::GetTime(c.seconds), c.time) << c.seconds;
        EXPECT_EQ(StringHelper::GetMinTime(c.seconds), c.minTime) << c.seconds;
    }
}

TEST(StringHelperTest, LargeNumbersTakeTheCodeBasesSuffixes) {
    struct Case {
        float num;
        const char* text;
    };
    const Case cases[] = {
        {0.0f, "0"},       {999.0f, "999"},   {0.5f, "0.5"},    {-5000.0f, "-5000"}, {1000.0f, "1.0K"},
        {1500.0f, "1.5K"}, {1e6f, "1000.0K"}, {2.5e6f, "2.5M"}, {1e9f, "1000.0M"},   {3e9f, "3.0B"},
        {5e12f, "5.0T"},   {2e15f, "2.0Q"},   {2e18f, "2.0P"},  {2e21f, "2.0E"},     {2e24f, "2.0Z"},
        {2e27f, "2.0Y"},   {2e30f, "2.0N"},   {2e33f, "2.0G"},  {2e36f, "2000.0G"},
    };
    for (const Case& c : cases) EXPECT_EQ(StringHelper::FloatToString(c.num), c.text) << c.num;
}

// The split helpers return an optional, so a caller has to check for a value before using the
// list. A separator at the end adds an empty last piece, which is what lets joining restore the
// text exactly.
TEST(StringHelperTest, SplittingKeepsEmptyPiecesAndEmptyTextIsNull) {
    EXPECT_EQ(StringHelper::GetInfoList("a,b,c"), (Pieces{"a", "b", "c"}));
    EXPECT_EQ(StringHelper::GetInfoList("a,,b,"), (Pieces{"a", "", "b", ""}));
    EXPECT_EQ(StringHelper::GetInfoList(","), (Pieces{"", ""}));
    EXPECT_EQ(StringHelper::GetInfoArrayList("x"), (Pieces{"x"}));
    EXPECT_EQ(StringHelper::GetInfoListBySymbol("1|2||3", '|'), (Pieces{"1", "2", "", "3"}));
    EXPECT_FALSE(StringHelper::GetInfoList("").has_value());
    EXPECT_FALSE(StringHelper::GetInfoArrayList("").has_value());
    EXPECT_FALSE(StringHelper::GetInfoListBySymbol("", '|').has_value());
    EXPECT_FALSE(StringHelper::LineFeedStr("").has_value());
    EXPECT_EQ(StringHelper::LineFeedStr("a,b,,c"), std::string("a\nb\n\nc"));

    const Pieces one{"only"}, three{"a", "", "c"};
    EXPECT_EQ(StringHelper::GetInfoString(&one), "only");
    EXPECT_EQ(StringHelper::GetInfoString(&three), "a,,c");
    EXPECT_EQ(StringHelper::GetInfoString(nullptr), "");
    // Joining what was split gives the text back.
    const auto split = StringHelper::GetInfoList("p,,q,");
    EXPECT_EQ(StringHelper::GetInfoString(&*split), "p,,q,");
}

TEST(StringHelperTest, SmallTextChores) {
    EXPECT_EQ(StringHelper::GetFirstCharToLower("UIStartPanel"), "uIStartPanel");
    EXPECT_EQ(StringHelper::GetFirstCharToLower(""), "");
    EXPECT_EQ(StringHelper::GetFirstCharToLower("9lives"), "9lives");
    // Whole numbers are written without a decimal point, and 0.1f comes out as 0.1 and not with
    // the digits of its binary value.
    EXPECT_EQ(StringHelper::GetStringFromVec3({1.5f, -2.0f, 0.1f}), "1.5,-2,0.1");
}

// The lowest byte comes first, so FE FF FF FF is 0xFFFFFFFE, which is -2 as a signed number. Bytes
// after the fourth are ignored.
TEST(StringHelperTest, Bytes2IntReadsLittleEndianAndRejectsShortArrays) {
    const std::vector<uint8_t> one{1, 0, 0, 0}, minusTwo{0xFE, 0xFF, 0xFF, 0xFF}, longer{0x78, 0x56, 0x34, 0x12, 0xAA, 0xBB};
    const std::vector<uint8_t> empty, shortArray{1, 2, 3};
    EXPECT_EQ(StringHelper::Bytes2Int(&one), 1);
    EXPECT_EQ(StringHelper::Bytes2Int(&minusTwo), -2);
    EXPECT_EQ(StringHelper::Bytes2Int(&longer), 0x12345678);
    EXPECT_EQ(longer, (std::vector<uint8_t>{0x78, 0x56, 0x34, 0x12, 0xAA, 0xBB}));  // the caller's bytes stay
    EXPECT_EQ(StringHelper::Bytes2Int(nullptr), -1);
    EXPECT_EQ(StringHelper::Bytes2Int(&empty), -1);
    // Opened after the null and empty cases, so the one error counted belongs to the array that is
    // too short.
    engine::LogCapture log;
    EXPECT_EQ(StringHelper::Bytes2Int(&shortArray), -1);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1u);
}

// Reference digests from md5sum of the same UTF-8 bytes.
TEST(StringHelperTest, Md5MatchesTheReference) {
    struct Case {
        const char* text;
        const char* md5;
    };
    const Case cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"The quick brown fox jumps over the lazy dog", "9e107d9d372bb6826bd81d3542a419d6"},
        {"h\xC3\xA9llo \xE4\xB8\x96\xE7\x95\x8C", "43bc99102ce99a607b562e210927ab2c"},  // "héllo 世界"
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StringHelper::getMd5Hash(c.text), c.md5);
        EXPECT_TRUE(StringHelper::verifyMd5Hash(c.text, c.md5));
    }
    // The digest is compared without regard to upper or lower case. The two checks after it show
    // that one changed digit or one missing digit is enough to fail.
    EXPECT_TRUE(StringHelper::verifyMd5Hash("", "D41D8CD98F00B204E9800998ECF8427E"));
    EXPECT_FALSE(StringHelper::verifyMd5Hash("", "d41d8cd98f00b204e9800998ecf8427f"));
    EXPECT_FALSE(StringHelper::verifyMd5Hash("", "d41d8cd98f00b204e9800998ecf8427"));
}

// Reference cipher texts from `openssl enc -des-cbc` and `openssl enc -aes-128-cbc` (PKCS#7 padding)
// with the key and vector bytes the helpers derive from the texts.
TEST(StringHelperTest, CiphersMatchTheReferenceAndRoundTrip) {
    struct Des {
        const char* plain;
        const char* key;
        const char* hex;
    };
    // The padding fills the last 8-byte block and adds a whole block when the text already ends on
    // a border. So the empty text gives 8 bytes, or 16 hex digits, and the 17 bytes of the last
    // text grow to 24, or 48 digits.
    const Des des[] = {
        {"hello", "12345678", "B31A98651AB0ABE4"},
        {"", "12345678", "4431CC0267954866"},
        {"Glue sort: \xE7\x8E\xBB\xE7\x92\x83", "key12345", "3AB624CC0B31AC8FD790E3051E77EDBDDE06F13D0E3B5993"},
    };
    for (const Des& c : des) {
        EXPECT_EQ(StringHelper::DESEnCode(c.plain, c.key), c.hex);
        EXPECT_EQ(StringHelper::DESDeCode(c.hex, c.key), c.plain);
    }
    struct Aes {
        const char* plain;
        const char* key;
        const char* iv;
        const char* base64;
    };
    // AES works in 16-byte blocks: the 22 bytes of the last text are padded to 32, which take 44
    // characters in Base64.
    const Aes aes[] = {
        {"hello world", "key", "0123456789abcdef", "KxLWLdgmoMj2a4wVcdwN6w=="},  // a short key is zero-padded
        {"", "key", "0123456789abcdef", "ppdYsZOeG3nofNrTNVFFLg=="},
        // A longer key is cut at 16 bytes.
        {"Level 12 \xE2\x80\x94 \xE7\x8E\xBB\xE7\x92\x83\xE7\x90\x83", "0123456789abcdefXYZ", "fedcba9876543210",
         "DFyCZEJjuZN0gvv/yn/y8/bh+Nf8ZmNkB8vdtpcMza0="},
    };
    for (const Aes& c : aes) {
        EXPECT_EQ(StringHelper::EncodeAES(c.plain, c.key, c.iv), c.base64);
        EXPECT_EQ(StringHelper::DecodeAES(c.base64, c.key, c.iv), c.plain);
    }
    // The zero bytes a short key is padded with are the key's own: "key" and "key\0\0" are one key.
    EXPECT_EQ(StringHelper::EncodeAES("x", std::string("key\0\0", 5), "0123456789abcdef"),
              StringHelper::EncodeAES("x", "key", "0123456789abcdef"));
}

// Input of the wrong form, such as a key or vector of the wrong length or text that can't be
// decoded, throws invalid_argument. Well-formed input that fails in the decryption itself throws
// runtime_error. A DES key must have exactly 8 characters, so both 7 and 9 are refused, while an
// AES key may be of another length and only the vector is held to 16.
TEST(StringHelperTest, WrongKeysVectorsAndTextsReachTheCaller) {
    EXPECT_THROW(StringHelper::DESEnCode("x", "1234567"), std::invalid_argument);
    EXPECT_THROW(StringHelper::DESEnCode("x", "123456789"), std::invalid_argument);
    EXPECT_THROW(StringHelper::DESDeCode("B31A98651AB0ABE", "12345678"), std::invalid_argument);   // odd digits
    EXPECT_THROW(StringHelper::DESDeCode("B31A98651AB0ABZZ", "12345678"), std::invalid_argument);  // not hex
    EXPECT_THROW(StringHelper::DESDeCode("B31A98", "12345678"), std::runtime_error);               // part of a block
    EXPECT_THROW(StringHelper::EncodeAES("x", "key", "short"), std::invalid_argument);
    EXPECT_THROW(StringHelper::DecodeAES("KxLWLdgmoMj2a4wVcdwN6w==", "key", "0123456789abcdeF0"), std::invalid_argument);
    EXPECT_THROW(StringHelper::DecodeAES("not base64!", "key", "0123456789abcdef"), std::invalid_argument);
    // A wrong key or vector gives bad padding, or at least not the text.
    for (auto [key, iv] : {std::pair{"KEY", "0123456789abcdef"}, std::pair{"key", "0123456789abcdeF"}}) {
        // A wrong key can by chance leave bytes that look like proper padding, and then nothing is
        // thrown. Both outcomes are accepted here, as long as the original text does not come
        // back.
        try {
            EXPECT_NE(StringHelper::DecodeAES("KxLWLdgmoMj2a4wVcdwN6w==", key, iv), "hello world");
        } catch (const std::runtime_error&) {
        }
    }
    // The same holds for DES with a wrong key of the right length. An exception of another type
    // would still fail the test.
    try {
        EXPECT_NE(StringHelper::DESDeCode("B31A98651AB0ABE4", "87654321"), "hello");
    } catch (const std::runtime_error&) {
    }
}

}  // namespace
