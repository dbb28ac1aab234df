#include "engine/assets/AssetStore.h"
#include "engine/assets/AudioClip.h"
#include "engine/assets/SceneFile.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"

#include "engine/audio/TestWav.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace engine;

namespace {

// Clips are written to a temporary store and loaded through it, as the game loads its sounds.
class AudioFixture : public ::testing::Test {
protected:
    AudioFixture() {
        dir.Write("Sounds/half.wav", testwav::MakeWav(4000));     // 0.5 s at 8 kHz
        dir.Write("Sounds/quarter.wav", testwav::MakeWav(2000));  // 0.25 s
        dir.Write("Sounds/one.wav", testwav::MakeWav(8000));      // 1 s
        store = std::make_unique<AssetStore>(dir.Path().string());
    }

    // Names carry no extension: "half" asks for "Sounds/half", which was written as half.wav. The
    // check is an EXPECT because a fatal assertion cannot be used in a function that returns a
    // value, so a failed load is reported and the null pointer still goes back to the caller.
    std::shared_ptr<AudioClip> Clip(const std::string& name) {
        auto clip = store->Load<AudioClip>("Sounds/" + name);
        EXPECT_TRUE(clip) << name;
        return clip;
    }
    // The source has its clip but has not been told to play, so tests call Play themselves. The
    // reference is good until the source's object is destroyed.
    AudioSource& MakeSource(const std::string& clip, bool loop = false) {
        GameObject* go = GameObject::Create("speaker");
        auto* s = go->AddComponent<AudioSource>();
        s->SetClip(Clip(clip));
        s->SetLoop(loop);
        return *s;
    }
    // At the default step, 60 frames make one second of game time.
    void Frames(int n, double dt = 1.0 / 60.0) {
        for (int i = 0; i < n; ++i) engine.Frame(dt);
    }
    AudioBackend& Backend() { return AudioSystem::Get().Backend(); }

    // Members are destroyed in reverse order: the engine goes first, then the store, and the
    // folder that holds the files last.
    testwav::TempDir dir;
    std::unique_ptr<AssetStore> store;
    Engine engine;
};

// The length in seconds is checked against the loaded clip before it is used to count frames.
struct OneShotCase {
    const char* clip;
    double length;
    double frameTime;
};

class OneShotTest : public AudioFixture, public ::testing::WithParamInterface<OneShotCase> {};

TEST_P(OneShotTest, StopsReportingPlayingAfterItsClipsLength) {
    const OneShotCase c = GetParam();
    AudioSource& s = MakeSource(c.clip);
    ASSERT_NEAR(s.Clip()->Length(), c.length, 1e-9);
    s.Play();
    ASSERT_TRUE(s.IsPlaying());
    // Frames needed to reach the end, rounded up: 0.5 s at 1/60 gives 30, 0.25 s at 0.1 gives 3,
    // and 1 s at 0.7 gives 2. The small subtraction keeps a quotient a hair above 30 from becoming
    // 31.
    const int framesToEnd = static_cast<int>(std::ceil(c.length / c.frameTime - 1e-9));
    Frames(framesToEnd - 1, c.frameTime);
    EXPECT_TRUE(s.IsPlaying()) << "ended early, at " << s.Time() << " s";
    EXPECT_NE(s.Voice(), 0u);
    Frames(1, c.frameTime);
    EXPECT_FALSE(s.IsPlaying());
    EXPECT_EQ(s.Voice(), 0u);
    // Ending must also give the voice back, not just change what the source reports.
    EXPECT_EQ(Backend().VoiceCount(), 0u);
    EXPECT_EQ(AudioSystem::Get().SoundingCount(), 0u);
}

// 0.7 is below its float value's double, the rounding a clip end must not trip over.
INSTANTIATE_TEST_SUITE_P(Clips, OneShotTest,
                         ::testing::Values(OneShotCase{"half", 0.5, 1.0 / 60.0}, OneShotCase{"quarter", 0.25, 0.1},
                                           OneShotCase{"one", 1.0, 0.7}, OneShotCase{"one", 1.0, 0.02}));

TEST_F(AudioFixture, LoopingSourcePlaysOnAndWrapsItsTime) {
    AudioSource& s = MakeSource("half", true);
    s.Play();
    // One pass of 0.5 s is over, which leaves 0.75 - 0.5 = 0.25 s into the second.
    Frames(45);  // 0.75 s
    EXPECT_TRUE(s.IsPlaying());
    EXPECT_NEAR(s.Time(), 0.25, 1e-5);
    s.SetLoop(false);  // ends where the clip next reaches its end
    // From 0.25 s, 14 frames reach about 0.483 s, and the 15th reaches the end at 0.5 s.
    Frames(14);
    EXPECT_TRUE(s.IsPlaying());
    Frames(1);
    EXPECT_FALSE(s.IsPlaying());
}

TEST_F(AudioFixture, TurningLoopOnWhilePlayingOnceStartsTheSoundOver) {
    AudioSource& s = MakeSource("quarter");
    s.Play();
    VoiceId first = s.Voice();
    s.SetLoop(true);
    Frames(20);  // 0.333 s: past the end once
    EXPECT_TRUE(s.IsPlaying());
    // A different voice with a count of one shows that the first voice was replaced and released,
    // not left sounding beside the new one.
    EXPECT_NE(s.Voice(), first);
    EXPECT_EQ(Backend().VoiceCount(), 1u);
}

// Values outside 0 to 1 are expected to be clamped, and NaN to count as silence.
struct VolumeCase {
    const char* name;
    float volume;
    bool mute;
    float heard;  // what the backend is given
};

class VolumeTest : public AudioFixture, public ::testing::WithParamInterface<VolumeCase> {};

TEST_P(VolumeTest, BackendGetsTheAudibleVolume) {
    const VolumeCase c = GetParam();
    AudioSource& s = MakeSource("one");
    s.SetVolume(c.volume);
    s.SetMute(c.mute);
    s.Play();
    EXPECT_FLOAT_EQ(Backend().VoiceVolume(s.Voice()), c.heard);
}

INSTANTIATE_TEST_SUITE_P(Volumes, VolumeTest,
                         ::testing::Values(VolumeCase{"Zero", 0.0f, false, 0.0f}, VolumeCase{"Muted", 1.0f, true, 0.0f},
                                           VolumeCase{"Half", 0.5f, false, 0.5f},
                                           VolumeCase{"HundredIsFull", 100.0f, false, 1.0f},
                                           VolumeCase{"NegativeIsSilent", -3.0f, false, 0.0f},
                                           VolumeCase{"NaNIsSilent", std::nanf(""), false, 0.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AudioFixture, VolumeAndMuteChangesReachASoundAlreadyPlaying) {
    AudioSource& s = MakeSource("one", true);
    s.Play();
    EXPECT_FLOAT_EQ(Backend().VoiceVolume(s.Voice()), 1.0f);
    s.SetVolume(0.0f);
    EXPECT_FLOAT_EQ(Backend().VoiceVolume(s.Voice()), 0.0f);
    s.SetVolume(0.8f);
    s.SetMute(true);
    EXPECT_FLOAT_EQ(Backend().VoiceVolume(s.Voice()), 0.0f);
    // Muting must not overwrite the stored volume, so 0.8 comes back and not full volume.
    s.SetMute(false);
    EXPECT_FLOAT_EQ(Backend().VoiceVolume(s.Voice()), 0.8f);
}

TEST_F(AudioFixture, PauseAndUnPauseKeepThePosition) {
    AudioSource& s = MakeSource("half");
    s.Play();
    Frames(12);  // 0.2 s heard
    s.Pause();
    EXPECT_FALSE(s.IsPlaying());
    EXPECT_TRUE(s.IsPaused());
    EXPECT_TRUE(Backend().VoicePaused(s.Voice()));
    // Two seconds pass, far more than the clip lasts, so a clock that ran on during the pause
    // would show here.
    Frames(120);
    EXPECT_NEAR(s.Time(), 0.2, 1e-5);
    s.UnPause();
    EXPECT_TRUE(s.IsPlaying());
    EXPECT_FALSE(Backend().VoicePaused(s.Voice()));
    Frames(17);  // 0.483 s heard in all
    EXPECT_TRUE(s.IsPlaying());
    Frames(1);
    EXPECT_FALSE(s.IsPlaying());
}

TEST_F(AudioFixture, PlayRestartsFromTheBeginning) {
    AudioSource& s = MakeSource("half");
    s.Play();
    // 0.4 s in. The 29 frames after the restart add 0.483 s, which stays inside the clip only if
    // the time went back to zero.
    Frames(24);
    s.Play();
    EXPECT_DOUBLE_EQ(s.Time(), 0.0);
    EXPECT_EQ(Backend().VoiceCount(), 1u);
    Frames(29);
    EXPECT_TRUE(s.IsPlaying());
}

TEST_F(AudioFixture, StopRewindsAndUnPauseAfterStopDoesNothing) {
    AudioSource& s = MakeSource("half");
    s.Play();
    Frames(6);
    s.Pause();
    s.Stop();
    EXPECT_DOUBLE_EQ(s.Time(), 0.0);
    // Stop must also drop the paused state, or this call would bring the sound back.
    s.UnPause();
    EXPECT_FALSE(s.IsPlaying());
    EXPECT_EQ(Backend().VoiceCount(), 0u);
}

TEST_F(AudioFixture, PlaysOnActivationAndFallsSilentWhenDeactivated) {
    GameObject* go = GameObject::Create("carrier");
    // Inactive first, so that the clip is in place before activation starts the sound.
    go->SetActive(false);
    auto* s = go->AddComponent<AudioSource>();
    s->SetClip(Clip("one"));
    EXPECT_FALSE(s->IsPlaying());
    go->SetActive(true);
    EXPECT_TRUE(s->IsPlaying());
    Frames(10);
    go->SetActive(false);
    EXPECT_FALSE(s->IsPlaying());
    EXPECT_EQ(Backend().VoiceCount(), 0u);

    // The clip is still set, so this flag alone decides that the second activation stays silent.
    s->SetPlayOnAwake(false);
    go->SetActive(true);
    EXPECT_FALSE(s->IsPlaying());
}

TEST_F(AudioFixture, ADisabledSourceDoesNotPlay) {
    AudioSource& s = MakeSource("one");
    s.SetPlayOnAwake(false);
    s.SetEnabled(false);
    // An explicit Play must be refused too, not just the automatic start.
    s.Play();
    EXPECT_FALSE(s.IsPlaying());
    EXPECT_EQ(Backend().VoiceCount(), 0u);
}

TEST_F(AudioFixture, DestroyingASoundingSourceReleasesItsVoice) {
    AudioSource& s = MakeSource("one", true);
    s.Play();
    ASSERT_EQ(Backend().VoiceCount(), 1u);
    // The sound loops, so its voice would not end by itself and must be released by the
    // destruction.
    DestroyImmediate(s.GetGameObject());
    EXPECT_EQ(Backend().VoiceCount(), 0u);
    EXPECT_EQ(AudioSystem::Get().SoundingCount(), 0u);
    Frames(3);  // advancing must not reach the destroyed source
}

TEST_F(AudioFixture, DevicePauseHoldsVoicesAndLeavesTheGamesOwnPause) {
    AudioSource& a = MakeSource("one", true);
    AudioSource& b = MakeSource("one", true);
    a.Play();
    b.Play();
    b.Pause();
    // Two reasons to pause are kept apart here: one source is held by the device alone, the other
    // was already paused by the game. Lifting the device pause may release just the first.
    AudioSystem::Get().SetDevicePaused(true);
    EXPECT_TRUE(Backend().VoicePaused(a.Voice()));
    EXPECT_TRUE(a.IsPlaying());  // the game still sees it playing; the host simply runs no frames
    AudioSystem::Get().SetDevicePaused(false);
    EXPECT_FALSE(Backend().VoicePaused(a.Voice()));
    EXPECT_TRUE(Backend().VoicePaused(b.Voice()));
}

TEST_F(AudioFixture, ASceneFileSourcePlaysItsClipWhenItsObjectArrives) {
    SceneFileLoader loader(store.get(), "Speakers.scene.json");
    auto roots = loader.LoadScene(R"({"objects": [
        {"name": "Music", "components": [{"type": "AudioSource", "_clip": "Sounds/quarter", "_loop": true, "_volume": 0.25}]},
        {"name": "Quiet", "components": [{"type": "AudioSource", "_clip": "Sounds/half", "_playOnAwake": false, "_mute": true}]}
    ]})");
    // The message is built only on failure, so front() is not called on an empty list. The
    // assertions also guard the indexing of the two roots below.
    ASSERT_TRUE(loader.Errors().empty()) << loader.Errors().front();
    ASSERT_EQ(roots.size(), 2u);
    Scene& scene = *engine.Scenes().GetActiveScene();
    // The loaded roots belong to no scene yet. Attaching moves ownership into the scene, and from
    // then on Music is expected to sound.
    GameObject* music = GameObject::Attach(std::move(roots[0]), scene);
    GameObject* quiet = GameObject::Attach(std::move(roots[1]), scene);
    auto* m = music->GetComponent<AudioSource>();
    auto* q = quiet->GetComponent<AudioSource>();
    ASSERT_TRUE(m && q);
    EXPECT_TRUE(m->IsPlaying());
    EXPECT_TRUE(m->Loop());
    EXPECT_FLOAT_EQ(Backend().VoiceVolume(m->Voice()), 0.25f);
    EXPECT_FALSE(q->IsPlaying());
    EXPECT_TRUE(q->Mute());
    ASSERT_TRUE(q->Clip());
    EXPECT_EQ(q->Clip()->Path(), "Sounds/half");
}

}  // namespace
