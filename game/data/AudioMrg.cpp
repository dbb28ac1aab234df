/*
 * Plays clips on carrier objects that each hold an AudioSource. Play finds or loads the clip, then
 * takes one of two paths: a one-shot borrows a carrier from _poolList and a routine returns it
 * after the clip's length, while a loop keeps one carrier per clip name in _loopCache. Both paths
 * list the carrier in _playList, which the volume, pause and resume calls walk. Carriers are held
 * as Refs and looked up before use, since they can be destroyed elsewhere.
 */
#include "game/data/AudioMrg.h"

#include "game/data/ConfigClass.h"

#include "engine/assets/AssetStore.h"
#include "engine/assets/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"

#include <algorithm>

GLUESORT_REGISTER_COMPONENT(AudioMrg, engine::Behaviour);

float AudioMrg::Play(const std::string& clipName, bool isLoop) {
    std::shared_ptr<engine::AudioClip> clip;
    if (auto it = _clipCache.find(clipName); it != _clipCache.end()) {
        clip = it->second;
    } else {
        engine::AssetStore* store = engine::AssetStore::Current();
        if (store) clip = store->Load<engine::AudioClip>(std::string(ConfigClass::SoundPath) + clipName);
        if (!clip) {
            engine::Log::Error("加载失败:{}未知的音效", clipName);
            return 0.0f;
        }
        // Only a successful load is cached, so a name that failed is tried again on the next call.
        _clipCache[clipName] = clip;
    }
    if (isLoop) PlayLoop(clipName, clip);
    else PlayOnce(clipName, clip);
    return static_cast<float>(clip->Length());
}

engine::AudioSource* AudioMrg::Seat(engine::GameObject* carrier, const std::string& clipName) {
    // A recycled carrier was switched off by DelayDespawn, and a stopped loop by StopAudio, so it
    // must be active again before StartSource plays it.
    carrier->SetActive(true);
    carrier->GetTransform()->SetParent(GetTransform(), true);
    carrier->GetTransform()->SetLocalPosition(glm::vec3(0.0f));
    carrier->SetName(clipName);
    engine::AudioSource* source = carrier->GetComponent<engine::AudioSource>();
    if (!source) {
        source = carrier->AddComponent<engine::AudioSource>();
        source->SetPlayOnAwake(false);
    }
    return source;
}

void AudioMrg::StartSource(engine::AudioSource* source, const std::shared_ptr<engine::AudioClip>& clip, bool loop) {
    source->SetLoop(loop);
    source->SetClip(clip);
    source->SetPlayOnAwake(false);
    // A source takes the current volume at each start, because a pooled carrier is not in
    // _playList and misses SetVolume calls while idle.
    source->SetVolume(_volume);
    source->Play();
}

void AudioMrg::PlayOnce(const std::string& clipName, const std::shared_ptr<engine::AudioClip>& clip) {
    engine::GameObject* carrier = nullptr;
    // A carrier may have gone with a scene or been destroyed by someone else; such ones are skipped.
    while (!carrier && !_poolList.empty()) {
        // The entry leaves the pool whether or not its object still exists, so dead ones are
        // cleared on the way. Taking the front reuses the carrier that has been idle longest.
        carrier = _poolList.front().Get();
        _poolList.erase(_poolList.begin());
    }
    if (!carrier) carrier = engine::GameObject::Create(clipName, GetTransform());
    engine::AudioSource* source = Seat(carrier, clipName);
    _playList.emplace_back(carrier);
    StartRoutine(DelayDespawn(carrier, static_cast<float>(clip->Length())));
    StartSource(source, clip, false);
}

// Takes the carrier as a Ref by value, so that after the wait it can tell whether the object still
// exists. A dead carrier is still moved to the pool, where PlayOnce drops it.
engine::Routine AudioMrg::DelayDespawn(engine::Ref<engine::GameObject> carrier, float delay) {
    co_await engine::WaitForSeconds{delay};
    if (engine::GameObject* go = carrier.Get()) go->SetActive(false);
    _poolList.push_back(carrier);
    if (auto it = std::find(_playList.begin(), _playList.end(), carrier); it != _playList.end()) _playList.erase(it);
}

void AudioMrg::PlayLoop(const std::string& clipName, const std::shared_ptr<engine::AudioClip>& clip) {
    engine::GameObject* carrier = nullptr;
    // A cached loop carrier that was destroyed gives null here, and a new one then replaces it
    // under the same name.
    if (auto it = _loopCache.find(clipName); it != _loopCache.end()) carrier = it->second.Get();
    if (!carrier) {
        carrier = engine::GameObject::Create(clipName, GetTransform());
        _loopCache[clipName] = carrier;
    }
    engine::AudioSource* source = Seat(carrier, clipName);
    _playList.emplace_back(carrier);
    StartSource(source, clip, true);
}

void AudioMrg::SetVolume(float v) {
    _volume = v;
    for (auto& ref : _playList)
        if (engine::GameObject* go = ref.Get())
            if (auto* source = go->GetComponent<engine::AudioSource>()) source->SetVolume(_volume);
}

void AudioMrg::StopAll() {
    // Pausing, not stopping, lets StartAll resume these sources through UnPause.
    for (auto& ref : _playList)
        if (engine::GameObject* go = ref.Get())
            if (auto* source = go->GetComponent<engine::AudioSource>()) source->Pause();
}

void AudioMrg::StartAll() {
    for (auto& ref : _playList) {
        engine::GameObject* go = ref.Get();
        // A loop stopped by StopAudio stays listed but cannot sound while its carrier is off.
        if (!go || !go->ActiveInHierarchy()) continue;
        auto* source = go->GetComponent<engine::AudioSource>();
        if (!source) continue;
        // A loop may stand in the list several times; one already sounding is left as it is.
        if (source->IsPaused()) source->UnPause();
        else if (!source->IsPlaying()) source->Play();
    }
}

void AudioMrg::StopAudio(const std::string& clipName) {
    // Affects loops only; one-shots are not in _loopCache. The entry stays, so the next looped
    // Play of this clip reuses and reactivates the carrier.
    if (auto it = _loopCache.find(clipName); it != _loopCache.end())
        if (engine::GameObject* go = it->second.Get()) go->SetActive(false);
}
