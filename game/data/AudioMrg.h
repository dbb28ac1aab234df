#pragma once
#include "game/flow/Singleton.h"

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class AudioClip;
class AudioSource;
}  // namespace engine

/// The game's sound player: plays clips from "Sounds/" once or in a loop on carrier objects below
/// its own, recycles the one-shot carriers and gives one volume to everything it plays.
class AudioMrg : public Singleton<AudioMrg> {
public:
    /// Plays the clip once or in a loop; its length in seconds, or 0 when it cannot be loaded.
    float Play(const std::string& clipName, bool isLoop);
    /// Sets the volume and applies it to every carrier that plays.
    void SetVolume(float v);
    /// Pauses every carrier that plays.
    void StopAll();
    /// Starts every carrier that plays again.
    void StartAll();
    /// Deactivates the looped carrier of the clip, if there is one.
    void StopAudio(const std::string& clipName);

    /// The volume given to every source (100 until set).
    float Volume() const { return _volume; }
    /// Idle one-shot carriers, and the carriers started and not yet recycled.
    const std::vector<engine::Ref<engine::GameObject>>& PoolList() const { return _poolList; }
    const std::vector<engine::Ref<engine::GameObject>>& PlayList() const { return _playList; }

private:
    void PlayOnce(const std::string& clipName, const std::shared_ptr<engine::AudioClip>& clip);
    void PlayLoop(const std::string& clipName, const std::shared_ptr<engine::AudioClip>& clip);
    engine::Routine DelayDespawn(engine::Ref<engine::GameObject> carrier, float delay);
    /// Places a carrier under this object at its origin and names it after its clip.
    engine::AudioSource* Seat(engine::GameObject* carrier, const std::string& clipName);
    void StartSource(engine::AudioSource* source, const std::shared_ptr<engine::AudioClip>& clip, bool loop);

    std::map<std::string, std::shared_ptr<engine::AudioClip>> _clipCache;
    std::vector<engine::Ref<engine::GameObject>> _poolList;
    std::vector<engine::Ref<engine::GameObject>> _playList;
    std::map<std::string, engine::Ref<engine::GameObject>> _loopCache;
    float _volume = 100.0f;
};
