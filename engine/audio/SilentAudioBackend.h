#pragma once
#include "engine/audio/AudioBackend.h"

#include <unordered_map>

namespace engine {

/// The backend without a device (headless runs, machines without sound): it keeps every voice's
/// settings so that the game and its tests see the same state as with a device, and makes no sound.
class SilentAudioBackend : public AudioBackend {
public:
    const char* Name() const override { return "silent"; }
    bool Audible() const override { return false; }
    VoiceId Start(const std::shared_ptr<AudioClip>& clip, bool loop, float volume) override;
    void SetPaused(VoiceId voice, bool paused) override;
    void SetVolume(VoiceId voice, float volume) override;
    void Stop(VoiceId voice) override;
    void SetDevicePaused(bool paused) override { _devicePaused = paused; }
    float VoiceVolume(VoiceId voice) const override;
    bool VoicePaused(VoiceId voice) const override;
    std::size_t VoiceCount() const override { return _voices.size(); }

private:
    struct Voice {
        std::shared_ptr<AudioClip> clip;
        bool loop = false;
        float volume = 1.0f;
        bool paused = false;
    };
    std::unordered_map<VoiceId, Voice> _voices;
    VoiceId _next = 1;
    bool _devicePaused = false;
};

}  // namespace engine
