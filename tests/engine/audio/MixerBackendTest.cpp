// The SDL_mixer path, on SDL's dummy audio driver so that tests need no sound card and make no noise.
#include "engine/assets/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/MixerAudioBackend.h"
#include "engine/core/GameObject.h"

#include "engine/audio/TestWav.h"
#include "support/SourceTree.h"

#include <SDL2/SDL_mixer.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <vector>

using namespace engine;

namespace {

// Runs each test against a real mixer device and keeps a typed pointer to the backend, so a
// source's voice can be traced to its SDL channel.
class MixerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Must come before the device is opened, because SDL reads the variable when it starts
        // audio. The last argument replaces a value that is already set.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        // Skipping in SetUp also skips the test body, so the null mixer pointer is not used.
        if (!AudioSystem::Get().OpenDevice()) GTEST_SKIP() << "no SDL dummy audio driver";
        // Gives null when another kind of backend is in use, and the assertion then keeps the body
        // from running.
        mixer = dynamic_cast<MixerAudioBackend*>(&AudioSystem::Get().Backend());
        ASSERT_NE(mixer, nullptr);
    }

    // Parses the clip from memory, with no asset store. At 8000 frames a second, 4000 frames last
    // 0.5 s.
    AudioSource& MakeSource(uint32_t frames, bool loop = false) {
        auto clip = std::make_shared<AudioClip>();
        EXPECT_TRUE(AudioClip::Parse(testwav::MakeWav(frames), *clip));
        auto* s = GameObject::Create("speaker")->AddComponent<AudioSource>();
        s->SetClip(std::move(clip));
        s->SetLoop(loop);
        return *s;
    }

    // Constructed before SetUp runs, so an engine exists when the device is opened.
    Engine engine;
    MixerAudioBackend* mixer = nullptr;
};

TEST_F(MixerTest, ZeroVolumeSourceGivesItsChannelZeroVolume) {
    AudioSource& s = MakeSource(8000, true);
    s.SetVolume(0.0f);
    s.Play();
    int channel = mixer->ChannelOf(s.Voice());
    ASSERT_GE(channel, 0);
    // A volume of -1 asks SDL_mixer for the current value without changing it.
    EXPECT_EQ(Mix_Volume(channel, -1), 0);
    s.SetVolume(1.0f);
    EXPECT_EQ(Mix_Volume(channel, -1), MIX_MAX_VOLUME);
    s.SetMute(true);
    EXPECT_EQ(Mix_Volume(channel, -1), 0);
}

TEST_F(MixerTest, PauseHoldsTheChannelAndUnPauseReleasesIt) {
    AudioSource& s = MakeSource(8000, true);
    s.Play();
    int channel = mixer->ChannelOf(s.Voice());
    ASSERT_GE(channel, 0);
    EXPECT_EQ(Mix_Playing(channel), 1);
    s.Pause();
    // Mix_Playing also counts a paused channel as playing, so the pause has to be read separately.
    EXPECT_EQ(Mix_Paused(channel), 1);
    AudioSystem::Get().SetDevicePaused(true);
    AudioSystem::Get().SetDevicePaused(false);
    EXPECT_EQ(Mix_Paused(channel), 1) << "focus coming back must not resume what the game paused";
    s.UnPause();
    EXPECT_EQ(Mix_Paused(channel), 0);
}

TEST_F(MixerTest, OneShotEndsOnFrameTimeAndFreesItsChannel) {
    AudioSource& s = MakeSource(4000);  // 0.5 s
    s.Play();
    int channel = mixer->ChannelOf(s.Voice());
    ASSERT_GE(channel, 0);
    // 29 frames make 0.483 s of game time, and the next one reaches 0.5 s. The loop does not wait
    // for real time, so the end has to come from the engine's frames and not from the mixer
    // finishing the sound.
    for (int i = 0; i < 29; ++i) engine.Frame(1.0 / 60.0);
    EXPECT_TRUE(s.IsPlaying());
    engine.Frame(1.0 / 60.0);
    EXPECT_FALSE(s.IsPlaying());
    EXPECT_EQ(mixer->VoiceCount(), 0u);
    EXPECT_EQ(Mix_Playing(channel), 0);
}

TEST_F(MixerTest, ManySourcesGetChannelsOfTheirOwn) {
    std::vector<AudioSource*> sources;
    // Well above the 8 channels SDL_mixer allocates by default, so the backend has to provide
    // more.
    for (int i = 0; i < 40; ++i) {
        sources.push_back(&MakeSource(8000, true));
        sources.back()->Play();
    }
    // A set merges repeats, so 40 entries mean that no channel is shared. A single failed lookup
    // of -1 would still count as an entry, hence the second check.
    std::set<int> channels;
    for (AudioSource* s : sources) channels.insert(mixer->ChannelOf(s->Voice()));
    EXPECT_EQ(channels.size(), 40u);
    EXPECT_EQ(channels.count(-1), 0u);
}

TEST_F(MixerTest, UndecodableClipPlaysSilentlyButKeepsItsTiming) {
    auto clip = std::make_shared<AudioClip>();
    std::string wav = testwav::MakeWav(4000);
    // Shows that the unchanged bytes parse, so what follows is due to the two altered bytes alone.
    ASSERT_TRUE(AudioClip::Parse(wav, *clip));
    // A header that claims 0.5 s over a format the mixer cannot read (format tag 0x1234).
    std::string broken = wav;
    // The tag sits at offset 20, after 12 bytes of RIFF header and 8 of chunk header, with its low
    // byte first.
    broken[20] = 0x34;
    broken[21] = 0x12;
    auto bad = std::make_shared<AudioClip>();
    // Parsing still has to succeed, because the clip's length is what times the silent sound.
    ASSERT_TRUE(AudioClip::Parse(broken, *bad));
    auto* s = GameObject::Create("speaker")->AddComponent<AudioSource>();
    s->SetClip(bad);
    s->Play();
    EXPECT_TRUE(s->IsPlaying());
    // Playing without a voice: the source keeps its own time, and 30 frames at 1/60 bring it to
    // the end at 0.5 s.
    EXPECT_EQ(s->Voice(), 0u);
    for (int i = 0; i < 30; ++i) engine.Frame(1.0 / 60.0);
    EXPECT_FALSE(s->IsPlaying());
}

}  // namespace

// An OGG Vorbis clip (0.5 s of 440 Hz, mono, 8 kHz, made with oggenc) goes through the same path.
TEST_F(MixerTest, OggClipIsDecodedAndEndsAfterItsLength) {
    const std::filesystem::path file = SourceTreeFile("tests/engine/audio/fixtures/tone-half-second.ogg");
    std::ifstream in(file, std::ios::binary);
    ASSERT_TRUE(in) << file;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto clip = std::make_shared<AudioClip>();
    ASSERT_TRUE(AudioClip::Parse(bytes, *clip));
    EXPECT_EQ(clip->FileFormat(), AudioClip::Format::Ogg);
    // Looser than for the WAV clips: at 8 kHz this allows a difference of 8 sample frames.
    EXPECT_NEAR(clip->Length(), 0.5, 1e-3);
    auto* s = GameObject::Create("speaker")->AddComponent<AudioSource>();
    s->SetClip(clip);
    s->Play();
    ASSERT_NE(s->Voice(), 0u) << "the mixer could not decode the OGG clip";
    const int channel = mixer->ChannelOf(s->Voice());
    ASSERT_GE(channel, 0);
    EXPECT_EQ(Mix_Playing(channel), 1);
    for (int i = 0; i < 29; ++i) engine.Frame(1.0 / 60.0);
    EXPECT_TRUE(s->IsPlaying());
    engine.Frame(1.0 / 60.0);
    EXPECT_FALSE(s->IsPlaying());
    EXPECT_EQ(mixer->VoiceCount(), 0u);
}
