#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

namespace engine {

class AudioClip;

/// A sound being played by a backend; 0 is no voice.
using VoiceId = std::uint32_t;

/// Where sources send their sound: the SDL_mixer device or a silent stand-in. Sources keep the
/// timing themselves, so a backend only starts, pauses, sets volumes and stops voices.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    /// A short name for logs ("silent", "SDL_mixer").
    virtual const char* Name() const = 0;
    /// True when voices reach a sound device.
    virtual bool Audible() const = 0;

    /// Starts the clip from its beginning at a volume (0 to 1); 0 when it cannot be played.
    virtual VoiceId Start(const std::shared_ptr<AudioClip>& clip, bool loop, float volume) = 0;
    /// Pauses or resumes a voice where it is.
    virtual void SetPaused(VoiceId voice, bool paused) = 0;
    /// Sets a voice's volume (0 to 1).
    virtual void SetVolume(VoiceId voice, float volume) = 0;
    /// Ends a voice; unknown voices are ignored.
    virtual void Stop(VoiceId voice) = 0;
    /// Holds every voice while the game is in the background, without touching their own pause.
    virtual void SetDevicePaused(bool paused) = 0;

    /// The volume a voice plays at (0 to 1), or -1 for an unknown voice.
    virtual float VoiceVolume(VoiceId voice) const = 0;
    /// True while a voice is held, by its own pause or the device's.
    virtual bool VoicePaused(VoiceId voice) const = 0;
    /// Voices started and not stopped.
    virtual std::size_t VoiceCount() const = 0;
};

}  // namespace engine
