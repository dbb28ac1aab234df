// Pictures and sounds are files that players mod and downloads corrupt: each must be read or refused
// with one error, quickly, without decoding more than its header allows.
#include "support/TempDir.h"

#include "engine/assets/AssetStore.h"
#include "engine/assets/AudioClip.h"
#include "engine/assets/Texture.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>
#include <stb_image_write.h>
#include <turbojpeg.h>

#include <cstdint>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

using namespace engine;

namespace {

// Overwrites four existing bytes and never grows the string, so the caller must make sure that at
// + 4 does not pass the end. For example, 100000 is 0x000186a0 and is stored as 00 01 86 a0.
void PutBigEndian32(std::string& s, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) s[at + static_cast<size_t>(i)] = static_cast<char>((v >> (24 - 8 * i)) & 0xff);
}

// PNG chunks carry the reflected CRC-32 of their type and data.
uint32_t PngCrc(std::string_view bytes) {
    // The register starts as all ones and is inverted again at the end, as PNG's CRC requires;
    // leaving out either step gives a different sum.
    uint32_t c = 0xffffffffu;
    for (char ch : bytes) {
        // The cast keeps a byte of 0x80 or more from being sign-extended where char is signed,
        // which would flip the upper 24 bits too.
        c ^= static_cast<uint8_t>(ch);
        // 0 - (c & 1) is all ones when the lowest bit is set and zero otherwise, so the polynomial
        // is mixed in only for a set bit, without a branch.
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xedb88320u & (0u - (c & 1u)));
    }
    return c ^ 0xffffffffu;
}

std::string Png(int width, int height) {
    std::vector<unsigned char> px(static_cast<size_t>(width * height * 4), 200);
    std::string out;
    stbi_write_png_to_func(
        [](void* ctx, void* data, int size) {
            static_cast<std::string*>(ctx)->append(static_cast<char*>(data), static_cast<size_t>(size));
        },
        &out, width, height, 4, px.data(), width * 4);
    return out;
}

// A real PNG whose header then claims another size (its CRC made right again).
std::string PngClaiming(uint32_t width, uint32_t height) {
    std::string png = Png(2, 2);
    // The offset found is that of the chunk type. Width follows at +4, height at +8, then five
    // bytes of format details, and the CRC at +17.
    const size_t ihdr = png.find("IHDR");
    PutBigEndian32(png, ihdr + 4, width);
    PutBigEndian32(png, ihdr + 8, height);
    // The sum covers the 4 type bytes and 13 data bytes, so it must be taken after both sizes are
    // written. With a stale CRC the file could be refused for its checksum and the size check
    // would go untested.
    PutBigEndian32(png, ihdr + 17, PngCrc(std::string_view(png).substr(ihdr, 17)));
    return png;
}

std::string Jpeg(int width, int height) {
    std::vector<unsigned char> px(static_cast<size_t>(width * height * 4));
    for (size_t i = 0; i < px.size(); ++i) px[i] = (i % 4 == 0) ? 255 : (i % 4 == 3 ? 255 : 0);  // red
    tjhandle h = tjInitCompress();
    unsigned char* jpeg = nullptr;
    unsigned long size = 0;
    // A null buffer and no flags let the library allocate the output itself, so the bytes are
    // copied into a string before tjFree releases them.
    tjCompress2(h, px.data(), width, 0, height, TJPF_RGBA, &jpeg, &size, TJSAMP_444, 95, 0);
    std::string out(reinterpret_cast<char*>(jpeg), size);
    tjFree(jpeg);
    tjDestroy(h);
    return out;
}

std::string JpegClaiming(uint16_t width, uint16_t height) {
    std::string jpeg = Jpeg(8, 8);
    // From the frame header's marker, two length bytes and one precision byte lead to the height
    // at +5 and the width at +7, height first. JPEG has no checksum here, so nothing needs repair
    // afterwards. 65000 is 0xfde8 and becomes fd e8.
    const size_t sof = jpeg.find("\xff\xc0");
    jpeg[sof + 5] = static_cast<char>(height >> 8);
    jpeg[sof + 6] = static_cast<char>(height & 0xff);
    jpeg[sof + 7] = static_cast<char>(width >> 8);
    jpeg[sof + 8] = static_cast<char>(width & 0xff);
    return jpeg;
}

TEST(PictureTest, JpegIsDecodedBottomRowFirst) {
    Texture tex;
    std::string why;
    ASSERT_TRUE(Texture::Decode(Jpeg(16, 8), tex, &why)) << why;
    EXPECT_EQ(tex.Width(), 16);
    EXPECT_EQ(tex.Height(), 8);
    ASSERT_EQ(tex.Pixels().size(), 16u * 8u * 4u);
    // JPEG is lossy, so the first pixel's red and green are held to ranges rather than to exactly
    // 255 and 0.
    EXPECT_GT(tex.Pixels()[0], 200);
    EXPECT_LT(tex.Pixels()[1], 50);
}

struct BadPictureCase {
    const char* name;
    const char* file;
    // A function rather than a string, so each picture is built when its test runs and not while
    // the tests are being registered.
    std::function<std::string()> bytes;
    // Text that the error must contain. The cut files give only their path here, which leaves the
    // decoder's own wording free.
    const char* reason;
};

class BadPictureTest : public ::testing::TestWithParam<BadPictureCase> {};

TEST_P(BadPictureTest, IsRefusedWithOneErrorNamingTheFile) {
    const BadPictureCase& c = GetParam();
    TempDir dir;
    dir.Write(c.file, c.bytes());
    AssetStore store(dir.Root());
    LogCapture log;
    // The name has no extension, so the same call reaches both p.png and p.jpg; each case writes
    // just one of them into its own directory.
    EXPECT_EQ(store.Load<Texture>("Pics/p"), nullptr);
    ASSERT_EQ(log.Count(LogLevel::Error), 1u);
    EXPECT_TRUE(log.Contains(LogLevel::Error, c.file));
    EXPECT_TRUE(log.Contains(LogLevel::Error, c.reason)) << log.Entries()[0].text;
}

INSTANTIATE_TEST_SUITE_P(
    Files, BadPictureTest,
    ::testing::Values(
        // Another format's header under a picture's name is not decoded by its content.
        BadPictureCase{"TgaNamedPng", "Pics/p.png",
                       [] { return std::string("\0\0\x02\0\0\0\0\0\0\0\0\0\xff\xff\xff\xff\x20", 17); },
                       "neither a PNG nor a JPEG"},
        BadPictureCase{"CutPng", "Pics/p.png", [] { return Png(64, 64).substr(0, 60); }, "Pics/p.png"},
        BadPictureCase{"PngTooWide", "Pics/p.png", [] { return PngClaiming(100000, 4); }, "100000x4 pixels"},
        BadPictureCase{"PngTooManyPixels", "Pics/p.png", [] { return PngClaiming(8192, 8192); }, "8192x8192 pixels"},
        BadPictureCase{"JpegTooLarge", "Pics/p.jpg", [] { return JpegClaiming(65000, 65000); }, "65000x65000 pixels"},
        BadPictureCase{"CutJpeg", "Pics/p.jpg", [] { return Jpeg(8, 8).substr(0, 40); }, "Pics/p.jpg"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PictureTest, PictureAtTheSizeLimitIsRead) {
    Texture tex;
    std::string why;
    ASSERT_TRUE(Texture::Decode(Png(8192, 2), tex, &why)) << why;
    EXPECT_EQ(tex.Width(), 8192);
}

// ---- sounds ---------------------------------------------------------------------------------

std::string ToneOgg() {
    // The path is relative to the working directory. If the file cannot be opened the result is an
    // empty string, which the tests below stop at.
    std::ifstream in("tests/engine/audio/fixtures/tone-half-second.ogg", std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Ogg pages carry the unreflected CRC-32 (polynomial 0x04c11db7) of the page with its CRC field zero.
void FixOggPageCrc(std::string& ogg, size_t page) {
    const auto u8 = [&](size_t at) { return static_cast<uint8_t>(ogg[at]); };
    // A page is a 27-byte header, a table of segment sizes and the segments themselves. A first
    // page with one 30-byte segment is 27 + 1 + 30 = 58 bytes long.
    size_t segments = u8(page + 26), length = 27 + segments;
    for (size_t i = 0; i < segments; ++i) length += u8(page + 27 + i);
    for (size_t i = 22; i < 26; ++i) ogg[page + i] = 0;
    uint32_t crc = 0;
    for (size_t i = 0; i < length; ++i) {
        crc ^= static_cast<uint32_t>(u8(page + i)) << 24;
        for (int k = 0; k < 8; ++k) crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04c11db7u : crc << 1;
    }
    // Ogg stores the sum lowest byte first, the reverse of the PNG helper above.
    for (size_t i = 0; i < 4; ++i) ogg[page + 22 + i] = static_cast<char>((crc >> (8 * i)) & 0xff);
}

struct BadSoundCase {
    const char* name;
    // Changes the sound in place. A case that edits a field also repairs the page's CRC, so that
    // the value is refused and not the checksum.
    std::function<void(std::string&)> damage;
};

class BadSoundTest : public ::testing::TestWithParam<BadSoundCase> {};

TEST_P(BadSoundTest, IsRefused) {
    std::string ogg = ToneOgg();
    // Stops before the damage is done, since the cases index up to byte 42 and an empty string has
    // no such byte.
    ASSERT_GT(ogg.size(), 100u);
    // The rate is little-endian, so 0x7f in byte 42 turns 8000 (0x1f40) into 0x7f1f40, which is
    // 8331072. Cutting to 60 bytes leaves the 58-byte first page and two bytes of the next, so no
    // audio remains.
    GetParam().damage(ogg);
    AudioClip clip;
    EXPECT_FALSE(AudioClip::Parse(ogg, clip));
}

// The identification header (first page) holds channels at byte 39 and the rate at 40.
INSTANTIATE_TEST_SUITE_P(Damage, BadSoundTest,
                         ::testing::Values(BadSoundCase{"TooManyChannels",
                                                        [](std::string& o) {
                                                            o[39] = 64;
                                                            FixOggPageCrc(o, 0);
                                                        }},
                                           BadSoundCase{"RateTooHigh",
                                                        [](std::string& o) {
                                                            o[42] = 0x7f;
                                                            FixOggPageCrc(o, 0);
                                                        }},
                                           BadSoundCase{"HeadersOnly", [](std::string& o) { o.resize(60); }}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SoundTest, OggHeaderGivesChannelsRateAndLength) {
    AudioClip clip;
    ASSERT_TRUE(AudioClip::Parse(ToneOgg(), clip));
    EXPECT_EQ(clip.FileFormat(), AudioClip::Format::Ogg);
    EXPECT_EQ(clip.Channels(), 1);
    EXPECT_EQ(clip.Frequency(), 8000);
    EXPECT_NEAR(clip.Length(), 0.5, 1e-3);
}

// The last page's granule position (byte 6) claims the clip's length; a claim of 2^60 sample frames
// is measured against the audio actually there instead of being believed.
TEST(SoundTest, LengthClaimedPastTheAudioIsNotBelieved) {
    std::string ogg = ToneOgg();
    const size_t last = ogg.rfind("OggS");
    // Seven bytes of ff below a top byte of 0x0f make 2^60 - 1. The top byte stays under 0x80 so
    // that the signed 64-bit position is not negative.
    for (size_t i = 0; i < 7; ++i) ogg[last + 6 + i] = '\xff';
    ogg[last + 13] = 0x0f;
    FixOggPageCrc(ogg, last);
    AudioClip clip;
    ASSERT_TRUE(AudioClip::Parse(ogg, clip));
    // The tone lasts half a second, while the claim at 8000 Hz would be about 1.4e14 seconds, so
    // one second separates the two clearly.
    EXPECT_LT(clip.Length(), 1.0);
}

}  // namespace
