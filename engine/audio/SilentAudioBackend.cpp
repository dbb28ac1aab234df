/*
 * Stands in for a sound device by recording voices without playing them. Each started clip gets an
 * entry that holds its volume and pause, so queries answer from what was last set.
 */
#include "engine/audio/SilentAudioBackend.h"

namespace engine {

VoiceId SilentAudioBackend::Start(const std::shared_ptr<AudioClip>& clip, bool loop, float volume) {
    if (!clip) return 0;
    VoiceId id = _next++;
    // Skips 0 on wrapping, as that id means no voice.
    if (_next == 0) _next = 1;
    _voices[id] = Voice{clip, loop, volume, false};
    return id;
}

void SilentAudioBackend::SetPaused(VoiceId voice, bool paused) {
    if (auto it = _voices.find(voice); it != _voices.end()) it->second.paused = paused;
}

void SilentAudioBackend::SetVolume(VoiceId voice, float volume) {
    if (auto it = _voices.find(voice); it != _voices.end()) it->second.volume = volume;
}

void SilentAudioBackend::Stop(VoiceId voice) { _voices.erase(voice); }

float SilentAudioBackend::VoiceVolume(VoiceId voice) const {
    auto it = _voices.find(voice);
    return it == _voices.end() ? -1.0f : it->second.volume;
}

bool SilentAudioBackend::VoicePaused(VoiceId voice) const {
    auto it = _voices.find(voice);
    // The device pause is combined only here, leaving each voice's own flag untouched.
    return it != _voices.end() && (it->second.paused || _devicePaused);
}

}  // namespace engine
