/*
 * Runs the sound player on silent WAV files and a headless host whose time the tests advance with
 * RunSeconds. The fixture writes two clips, gives the engine an asset system over their folder and
 * adds the player component to an object of its own, so Play can look clips up by name. The tests
 * then read PlayList and PoolList to follow a carrier object from playing to pooled and back, and
 * to see how a loop keeps its carrier. The last test starts a second host on the same data folder,
 * to see the stored sound switch reach a newly made player.
 */
#include "game/data/AudioMrg.h"
#include "game/data/GameDataAdapter.h"

#include "GameTestHost.h"
#include "SoundFiles.h"

#include "engine/assets/AssetStore.h"
#include "engine/assets/AssetSystem.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <memory>

using engine::GameObject;
using engine::Ref;

namespace {

class AudioMrgTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Load picks the language from the locale, so a fixed one keeps the tests independent of
        // the machine they run on.
        env.SetLocale("en_GB.UTF-8");
        // The lengths matter, since Play returns them: 0.5 s at 8000 frames a second is 4000
        // frames, or 8000 bytes of 16-bit samples.
        WriteFile(assets.Path() / "Sounds" / "click.wav", SilentWav(0.5));
        WriteFile(assets.Path() / "Sounds" / "music.wav", SilentWav(2.0));
        store = std::make_unique<engine::AssetStore>(assets.Path().string());
        host = MakeHost(data.Path());
        host->GetEngine().AddSystem<engine::AssetSystem>(host->GetEngine(), *store);
        player = GameObject::Create("AudioMrg");
        // A position away from the origin gives the carriers' zero local position a meaning: one
        // left at the world origin would not read as zero relative to the player.
        player->GetTransform()->SetPosition({4, 5, 6});
        audio = player->AddComponent<AudioMrg>();
    }
    // The host goes first, while the store its asset system was built on still exists. Clearing
    // the current store afterwards leaves no global pointer to the one that dies with the fixture.
    void TearDown() override {
        host.reset();
        engine::AssetStore::SetCurrent(nullptr);
    }
    // Gives null for an empty or dead reference as well as for a carrier without a source.
    static engine::AudioSource* SourceOf(const Ref<GameObject>& carrier) {
        return carrier ? carrier->GetComponent<engine::AudioSource>() : nullptr;
    }

    EnvGuard env;
    // Declared before the store and the host, so both folders are destroyed after them.
    TempDir data, assets;
    std::unique_ptr<engine::AssetStore> store;
    std::unique_ptr<engine::HeadlessHost> host;
    GameObject* player = nullptr;
    AudioMrg* audio = nullptr;
};

// No time passes between the two calls, so the first carrier is still busy when the second sound
// starts.
TEST_F(AudioMrgTest, OneShotCarriersGoBackToThePoolAndAreReusedInOrder) {
    EXPECT_FLOAT_EQ(audio->Play("click", false), 0.5f);
    EXPECT_FLOAT_EQ(audio->Play("click", false), 0.5f);
    ASSERT_EQ(audio->PlayList().size(), 2u);
    Ref<GameObject> first = audio->PlayList()[0], second = audio->PlayList()[1];
    ASSERT_TRUE(first && second);
    EXPECT_NE(first, second) << "two sounds at once need two carriers";
    for (const Ref<GameObject>& c : {first, second}) {
        EXPECT_EQ(c->Name(), "click");
        EXPECT_EQ(c->GetTransform()->Parent(), player->GetTransform());
        EXPECT_EQ(c->GetTransform()->LocalPosition(), glm::vec3(0.0f));
        ASSERT_TRUE(SourceOf(c));
        EXPECT_TRUE(SourceOf(c)->IsPlaying());
        EXPECT_FALSE(SourceOf(c)->Loop());
    }

    // 0.45 s is short of the 0.5 s clip; the next 0.1 s brings the total to 0.55 s, past its end,
    // and both carriers move to the pool.
    host->RunSeconds(0.45);
    EXPECT_EQ(audio->PlayList().size(), 2u) << "still sounding before the clip's length has passed";
    host->RunSeconds(0.1);
    EXPECT_TRUE(audio->PlayList().empty());
    ASSERT_EQ(audio->PoolList().size(), 2u);
    EXPECT_EQ(audio->PoolList()[0], first);
    EXPECT_FALSE(first->ActiveSelf());
    EXPECT_FALSE(second->ActiveSelf());

    // The pool works first in, first out: it holds first and second, so this call takes first and
    // leaves one behind.
    audio->Play("click", false);
    ASSERT_EQ(audio->PlayList().size(), 1u);
    EXPECT_EQ(audio->PlayList()[0], first) << "the carrier returned first is taken first";
    EXPECT_TRUE(first->ActiveSelf());
    EXPECT_TRUE(SourceOf(first)->IsPlaying());
    EXPECT_EQ(audio->PoolList().size(), 1u);
    EXPECT_EQ(player->Children().size(), 2u) << "pool carriers are never destroyed, and no third was made";
}

// The player's volume runs from 0 to 100 and a source's from 0 to 1. A change has to reach the
// carriers already listed, and a later Play has to start at the volume then in force.
TEST_F(AudioMrgTest, MutingSilencesWhatPlaysAndWhatStartsLater) {
    audio->Play("music", true);
    audio->Play("click", false);
    Ref<GameObject> loop = audio->PlayList()[0], shot = audio->PlayList()[1];
    EXPECT_FLOAT_EQ(SourceOf(loop)->Volume(), 1.0f) << "100 plays at full loudness";

    audio->SetVolume(0.0f);
    EXPECT_FLOAT_EQ(audio->Volume(), 0.0f);
    EXPECT_FLOAT_EQ(SourceOf(loop)->Volume(), 0.0f);
    EXPECT_FLOAT_EQ(SourceOf(shot)->Volume(), 0.0f);
    audio->Play("click", false);
    EXPECT_FLOAT_EQ(SourceOf(audio->PlayList().back())->Volume(), 0.0f);

    // Three carriers are listed by now, including the click that started muted; it too must become
    // audible.
    audio->SetVolume(100.0f);
    for (const Ref<GameObject>& c : audio->PlayList()) EXPECT_FLOAT_EQ(SourceOf(c)->Volume(), 1.0f);
}

// A second Play of a looping name finds the existing carrier but adds another list entry, so the
// list may hold duplicates and its size is no count of carriers.
TEST_F(AudioMrgTest, ALoopHasOneCarrierPerNameThatStopAudioOnlyDeactivates) {
    EXPECT_FLOAT_EQ(audio->Play("music", true), 2.0f);
    audio->Play("music", true);
    ASSERT_EQ(audio->PlayList().size(), 2u);
    Ref<GameObject> loop = audio->PlayList()[0];
    EXPECT_EQ(audio->PlayList()[1], loop) << "listed again on every call";
    EXPECT_TRUE(SourceOf(loop)->Loop());

    // 3 s is longer than the 2 s clip, so a carrier recycled by clip length would be gone by now.
    host->RunSeconds(3.0);
    EXPECT_TRUE(SourceOf(loop)->IsPlaying()) << "a loop is never recycled";

    audio->StopAudio("music");
    EXPECT_FALSE(loop->ActiveSelf());
    EXPECT_FALSE(SourceOf(loop)->IsPlaying());
    audio->Play("music", true);
    EXPECT_TRUE(loop->ActiveSelf());
    EXPECT_TRUE(SourceOf(loop)->IsPlaying());
    EXPECT_EQ(player->Children().size(), 1u);
}

// StopAudio finds loops only: the click is sounding under that very name, yet it plays on, and
// neither call logs a warning.
TEST_F(AudioMrgTest, StopAudioOfANameNeverLoopedDoesNothing) {
    engine::LogCapture log;
    audio->Play("click", false);
    audio->StopAudio("click");
    audio->StopAudio("never");
    EXPECT_TRUE(audio->PlayList()[0]->ActiveSelf());
    EXPECT_TRUE(SourceOf(audio->PlayList()[0])->IsPlaying());
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0u);
}

// With the loop listed twice, pausing and resuming visit it twice, and the second visit must
// change nothing. The two runs of 0.2 s add up to 0.4 s, less than the click's 0.5 s, so its
// carrier stays listed throughout.
TEST_F(AudioMrgTest, StopAllPausesAndStartAllResumes) {
    audio->Play("music", true);
    audio->Play("music", true);
    audio->Play("click", false);
    host->RunSeconds(0.2);
    audio->StopAll();
    for (const Ref<GameObject>& c : audio->PlayList()) EXPECT_TRUE(SourceOf(c)->IsPaused());
    // Read after the pause; equality after another 0.2 s shows that the position stood still and
    // that resuming did not rewind it.
    double held = SourceOf(audio->PlayList()[0])->Time();
    host->RunSeconds(0.2);
    audio->StartAll();
    for (const Ref<GameObject>& c : audio->PlayList()) EXPECT_TRUE(SourceOf(c)->IsPlaying());
    EXPECT_DOUBLE_EQ(SourceOf(audio->PlayList()[0])->Time(), held) << "the listed-twice loop is not restarted";
}

// Both the one-shot and the looping path fail before a carrier is made, and a repeated failure is
// logged again.
TEST_F(AudioMrgTest, AMissingClipLogsItsNameAndReturnsZeroEachTime) {
    engine::LogCapture log;
    EXPECT_EQ(audio->Play("nope", false), 0.0f);
    EXPECT_EQ(audio->Play("nope", true), 0.0f);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 2u);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "加载失败:nope未知的音效"));
    EXPECT_TRUE(audio->PlayList().empty());
    EXPECT_TRUE(player->Children().empty());
}

// The sound switch of the player data drives the sound player's volume.
TEST_F(AudioMrgTest, TheSoundSwitchSetsTheVolumeAtOnceAndAfterARestart) {
    GameDataAdapter::Load();
    EXPECT_EQ(AudioMrg::Instance(), audio);
    EXPECT_FLOAT_EQ(audio->Volume(), 100.0f);
    audio->Play("music", true);

    GameDataAdapter::SetSoundState(0);
    EXPECT_FLOAT_EQ(audio->Volume(), 0.0f);
    EXPECT_FLOAT_EQ(SourceOf(audio->PlayList()[0])->Volume(), 0.0f);

    // The next run: a fresh host on the same data folder, no sound player in the scene.
    host.reset();
    // From here on the fixture's player and audio pointers belong to the previous host's scene and
    // must not be used.
    host = MakeHost(data.Path());
    GameDataAdapter::Load();
    AudioMrg* made = AudioMrg::Instance();
    ASSERT_NE(made, nullptr);
    // The name shows that Instance, finding no player in the scene, made an object of its own.
    EXPECT_EQ(made->Name(), "[singleton]AudioMrg");
    EXPECT_FLOAT_EQ(made->Volume(), 0.0f);
    GameDataAdapter::SetSoundState(1);
    EXPECT_FLOAT_EQ(made->Volume(), 100.0f);
}

}  // namespace
