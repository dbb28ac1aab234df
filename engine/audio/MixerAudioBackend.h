#pragma once
#include "engine/audio/AudioBackend.h"

#include <memory>
#include <unordered_map>
#include <vector>

namespace engine {

/// The backend on an SDL_mixer device. Each voice owns a mixer channel until it is stopped, so a
/// channel that finished on its own is never handed to another voice behind its owner's back.
class MixerAudioBackend : public AudioBackend {
public:
    /// Opens the default sound device; null (with a warning) when there is none or one is open already.
    static std::unique_ptr<MixerAudioBackend> Open();
    ~MixerAudioBackend() override;
    MixerAudioBackend(const MixerAudioBackend&) = delete;
    MixerAudioBackend& operator=(const MixerAudioBackend&) = delete;

    const char* Name() const override { return "SDL_mixer"; }
    bool Audible() const override { return true; }
    VoiceId Start(const std::shared_ptr<AudioClip>& clip, bool loop, float volume) override;
    void SetPaused(VoiceId voice, bool paused) override;
    void SetVolume(VoiceId voice, float volume) override;
    void Stop(VoiceId voice) override;
    void SetDevicePaused(bool paused) override;
    float VoiceVolume(VoiceId voice) const override;
    bool VoicePaused(VoiceId voice) const override;
    std::size_t VoiceCount() const override { return _voices.size(); }

    /// The mixer channel of a voice, or -1 (for tests that look at the mixer itself).
    int ChannelOf(VoiceId voice) const;
    /// The driver SDL opened ("pulseaudio", "dummy", ...).
    const char* DriverName() const;

private:
    MixerAudioBackend() = default;
    int TakeChannel();
    void ApplyPause(int channel, bool paused) const;

    struct Voice {
        int channel = -1;
        bool paused = false;
        // The decoded clip stays alive while its channel may read it.
        std::shared_ptr<AudioClip> clip;
    };
    std::unordered_map<VoiceId, Voice> _voices;
    std::vector<int> _freeChannels;
    int _channelCount = 0;
    VoiceId _next = 1;
    bool _devicePaused = false;
    std::uint64_t _generation = 0;
};

}  // namespace engine
