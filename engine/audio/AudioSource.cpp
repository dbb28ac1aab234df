/*
 * Keeps the play state of one sound and mirrors it onto a backend voice. Play takes a snapshot of
 * the clip, starts a voice and registers with the audio system, which then calls Advance each
 * frame until the clip's length is reached. The clock and state decide when a sound ends, not the
 * voice, so a source whose voice is 0 still plays through in time. Stop undoes all of it and is
 * also the path taken on disabling and at the end of a one-shot.
 */
#include "engine/audio/AudioSource.h"

#include "engine/assets/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"

#include <cmath>

namespace engine {

GLUESORT_REGISTER_COMPONENT(::engine::AudioSource, Behaviour);

namespace {
// Frame times arrive as floats; their rounding must not keep a clip alive one frame too long.
constexpr double kEndSlack = 1e-6;
}  // namespace

// Properties are bound to the setters, so a volume written through them is clamped too.
void AudioSource::Reflect(TypeBuilder<AudioSource>& b) {
    b.Property("_clip", &AudioSource::Clip, &AudioSource::SetClip);
    b.Property("_loop", &AudioSource::Loop, &AudioSource::SetLoop);
    b.Property("_volume", &AudioSource::Volume, &AudioSource::SetVolume);
    b.Property("_mute", &AudioSource::Mute, &AudioSource::SetMute);
    b.Property("_playOnAwake", &AudioSource::PlayOnAwake, &AudioSource::SetPlayOnAwake);
}

// Asks for the current system rather than Get, which would add one during teardown.
AudioSource::~AudioSource() {
    ReleaseVoice();
    if (_tracked)
        if (AudioSystem* sys = AudioSystem::Current()) sys->Untrack(*this);
}

void AudioSource::SetVolume(float volume) {
    _volume = volume > 0.0f ? std::fmin(volume, 1.0f) : 0.0f;  // NaN fails the test and becomes 0
    // Sends the effective volume, so a change made while muted is stored but stays unheard until
    // the mute ends.
    if (_voice != 0)
        if (AudioSystem* sys = AudioSystem::Current()) sys->Backend().SetVolume(_voice, EffectiveVolume());
}

void AudioSource::SetMute(bool mute) {
    _mute = mute;
    if (_voice != 0)
        if (AudioSystem* sys = AudioSystem::Current()) sys->Backend().SetVolume(_voice, EffectiveVolume());
}

void AudioSource::Play() {
    if (!IsActiveAndEnabled()) {
        Log::Warning("AudioSource on '{}': cannot play while disabled or inactive", Name());
        return;
    }
    if (!_clip) return;
    AudioSystem& sys = AudioSystem::Get();
    // The old voice must be released before StartVoice overwrites its id, or nothing could stop it
    // any more.
    ReleaseVoice();
    // Timing follows this copy, so a later SetClip does not change the length of the sound already
    // running.
    _playingClip = _clip;
    _time = 0.0;
    _state = State::Playing;
    StartVoice(sys.Backend());
    sys.Track(*this);
}

void AudioSource::Pause() {
    if (_state != State::Playing) return;
    // A paused source stays tracked; Advance passes over it because its state is not Playing.
    _state = State::Paused;
    if (_voice != 0)
        if (AudioSystem* sys = AudioSystem::Current()) sys->Backend().SetPaused(_voice, true);
}

void AudioSource::UnPause() {
    if (_state != State::Paused) return;
    _state = State::Playing;
    if (_voice != 0)
        if (AudioSystem* sys = AudioSystem::Current()) sys->Backend().SetPaused(_voice, false);
}

void AudioSource::Stop() {
    ReleaseVoice();
    _state = State::Stopped;
    _time = 0.0;
    _playingClip.reset();
    if (_tracked)
        if (AudioSystem* sys = AudioSystem::Current()) sys->Untrack(*this);
}

void AudioSource::OnEnable() {
    if (_playOnAwake && _clip) Play();
}

// A deactivated source falls silent, so switching off a carrier object ends its sound.
void AudioSource::OnDisable() { Stop(); }

void AudioSource::StartVoice(AudioBackend& backend) {
    _voiceLoops = _loop;
    _voice = _playingClip ? backend.Start(_playingClip, _loop, EffectiveVolume()) : 0;
    // A paused source gets here when the backend is replaced; its new voice must be held as the
    // old one was.
    if (_voice != 0 && _state == State::Paused) backend.SetPaused(_voice, true);
}

void AudioSource::ReleaseVoice() {
    if (_voice == 0) return;
    if (AudioSystem* sys = AudioSystem::Current()) sys->Backend().Stop(_voice);
    _voice = 0;
}

// Adds the frame time and handles the clip's end. With a 2 second looping clip at 1.99, a frame of
// 0.05 gives 2.04, which wraps to 0.04; without looping the source stops.
void AudioSource::Advance(double seconds, AudioBackend& backend) {
    if (_state != State::Playing) return;
    const double length = _playingClip ? _playingClip->Length() : 0.0;
    _time += seconds;
    if (_time + kEndSlack < length) return;
    if (!_loop) {
        // Also silences a voice that was started looping when looping has since been turned off.
        Stop();
        return;
    }
    if (length <= 0.0) {
        _time = 0.0;  // an empty looping clip keeps playing nothing
        return;
    }
    _time = std::fmod(_time, length);
    // The slack can let a time just short of the end through: 1.9999995 of 2 seconds is unchanged
    // by fmod and would count as an end again next frame, so it becomes 0.
    if (_time + kEndSlack >= length) _time = 0.0;
    if (!_voiceLoops) {
        // Turned to looping while it played once: the sound itself must start over.
        if (_voice != 0) backend.Stop(_voice);
        // This records the voice as looping, so the restart happens once and later wraps leave it
        // alone.
        StartVoice(backend);
    }
}

}  // namespace engine
