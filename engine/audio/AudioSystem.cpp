#include "engine/audio/AudioSystem.h"

#include "engine/audio/AudioSource.h"
#include "engine/audio/MixerAudioBackend.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/core/Log.h"

#include <algorithm>

namespace engine {

AudioSystem::AudioSystem() : _backend(std::make_unique<SilentAudioBackend>()) {}

AudioSystem::~AudioSystem() = default;

AudioSystem& AudioSystem::Get() { return Engine::Current().GetOrAddSystem<AudioSystem>(); }

AudioSystem* AudioSystem::Current() {
    Engine* e = Engine::CurrentOrNull();
    return e ? e->GetSystem<AudioSystem>() : nullptr;
}

bool AudioSystem::OpenDevice() {
    // An audible backend is kept, so a second call does not try to open the device again.
    if (_backend->Audible()) return true;
    std::unique_ptr<MixerAudioBackend> mixer = MixerAudioBackend::Open();
    if (!mixer) return false;
    Log::Info("Audio: playing through {} ({})", mixer->Name(), mixer->DriverName());
    UseBackend(std::move(mixer));
    return true;
}

void AudioSystem::UseBackend(std::unique_ptr<AudioBackend> backend) {
    if (!backend) return;
    // The device pause is carried over first, so voices started below are held at once when the
    // game is in the background.
    backend->SetDevicePaused(_devicePaused);
    for (const Ref<AudioSource>& ref : _sounding) {
        AudioSource* s = ref.Get();
        if (s == nullptr) continue;
        // The id belongs to the old backend and must be stopped there, as the new one hands out
        // its own ids. The list can be walked directly because StartVoice neither tracks nor
        // untracks.
        if (s->_voice != 0) _backend->Stop(s->_voice);
        s->_voice = 0;
        s->StartVoice(*backend);
    }
    _backend = std::move(backend);
}

void AudioSystem::SetDevicePaused(bool paused) {
    _devicePaused = paused;
    _backend->SetDevicePaused(paused);
}

std::size_t AudioSystem::SoundingCount() const {
    return static_cast<std::size_t>(
        std::count_if(_sounding.begin(), _sounding.end(), [](const Ref<AudioSource>& r) { return r.Get() != nullptr; }));
}

void AudioSystem::OnFrameStart() {
    // The time since the last frame is how long the sounding sources have been heard.
    const double dt = Time::UnscaledDeltaTime();
    // A one-shot that ends calls Stop, which erases it from the sounding list; walking that list
    // directly would invalidate the iterators.
    _walk.assign(_sounding.begin(), _sounding.end());
    for (const Ref<AudioSource>& ref : _walk)
        if (AudioSource* s = ref.Get()) s->Advance(dt, *_backend);
}

void AudioSystem::OnShutdown() {
    _walk.assign(_sounding.begin(), _sounding.end());
    for (const Ref<AudioSource>& ref : _walk)
        if (AudioSource* s = ref.Get()) s->Stop();
    _sounding.clear();
}

void AudioSystem::Track(AudioSource& source) {
    if (source._tracked) return;
    source._tracked = true;
    _sounding.emplace_back(&source);
}

void AudioSystem::Untrack(AudioSource& source) {
    source._tracked = false;
    AudioSource* p = &source;
    // Sweeps out dead references along with the given source.
    std::erase_if(_sounding, [p](const Ref<AudioSource>& r) {
        AudioSource* s = r.Get();
        return s == nullptr || s == p;
    });
}

}  // namespace engine
