// The store's sounds, synthesised at build from art/sounds: each one the sound player plays is
// there, short and soft, and the looped glue pour starts and ends near silence so the loop meets.
#include "engine/assets/AssetStore.h"
#include "engine/assets/AudioClip.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

using namespace engine;

namespace {

// The 16-bit samples of a PCM WAV's data chunk, scaled to -1..1.
std::vector<float> Samples(const AudioClip& clip) {
    const std::string& b = clip.Bytes();
    std::vector<float> out;
    // Chunks follow the 12-byte RIFF header, each with a 4-byte id and a 4-byte size. The bound
    // keeps both readable; without a data chunk the result stays empty.
    for (size_t at = 12; at + 8 <= b.size();) {
        uint32_t size = 0;
        std::memcpy(&size, b.data() + at + 4, 4);
        if (b.compare(at, 4, "data") == 0) {
            // Reading stops at the chunk's end or the file's, whichever comes first, and an odd
            // last byte is dropped. With at = 36 and size = 4, samples are read at 44 and 46.
            for (size_t i = at + 8; i + 2 <= std::min<size_t>(b.size(), at + 8 + size); i += 2) {
                int16_t v = 0;
                std::memcpy(&v, b.data() + i, 2);
                out.push_back(v / 32768.0f);
            }
            break;
        }
        // RIFF pads odd chunks to an even length: a size of 5 advances by 8 + 5 + 1 = 14.
        at += 8 + size + (size & 1);
    }
    return out;
}

// Looks at the half-open range from..to, cut to the samples there are; an empty range gives 0.
float Peak(const std::vector<float>& s, size_t from, size_t to) {
    float peak = 0.0f;
    for (size_t i = from; i < std::min(to, s.size()); ++i) peak = std::max(peak, std::abs(s[i]));
    return peak;
}

struct Sound {
    const char* name;
    double maxSeconds;
};

TEST(StoreSounds, EachIsThereShortAndSoft) {
    const char* env = std::getenv("GLUESORT_ASSETS");
    AssetStore store(env ? env : "assets");
    for (const Sound& s : {Sound{"click", 0.1}, Sound{"catch", 0.2}, Sound{"drop", 0.25}, Sound{"pour", 1.5}, Sound{"win", 1.2},
                           Sound{"fail", 1.0}}) {
        auto clip = store.Load<AudioClip>(std::string("Sounds/") + s.name);
        ASSERT_NE(clip, nullptr) << s.name;
        EXPECT_EQ(clip->FileFormat(), AudioClip::Format::Wav) << s.name;
        EXPECT_GT(clip->Length(), 0.02) << s.name;
        EXPECT_LE(clip->Length(), s.maxSeconds) << s.name;
        const std::vector<float> samples = Samples(*clip);
        ASSERT_FALSE(samples.empty()) << s.name;
        const float peak = Peak(samples, 0, samples.size());
        EXPECT_GT(peak, 0.02f) << s.name << " is silent";
        EXPECT_LT(peak, 0.5f) << s.name << " is loud (peak " << peak << ")";
    }
}

TEST(StoreSounds, ThePourLoopMeetsItselfNearSilence) {
    const char* env = std::getenv("GLUESORT_ASSETS");
    AssetStore store(env ? env : "assets");
    auto clip = store.Load<AudioClip>("Sounds/pour");
    ASSERT_NE(clip, nullptr);
    const std::vector<float> s = Samples(*clip);
    const size_t edge = static_cast<size_t>(clip->Frequency() * 0.01);  // the first and last 10 ms
    // Keeps the two edges apart with at least as much sound between them, and stops the unsigned
    // s.size() - edge below from wrapping.
    ASSERT_GT(s.size(), 4 * edge);
    // The limit is relative to the loudest sample: a peak of 0.3 allows edges below 0.06.
    const float body = Peak(s, 0, s.size());
    EXPECT_LT(Peak(s, 0, edge), body * 0.2f);
    EXPECT_LT(Peak(s, s.size() - edge, s.size()), body * 0.2f);
}

}  // namespace
