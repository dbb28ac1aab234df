#pragma once
#include "engine/audio/AudioBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"

#include <memory>
#include <vector>

namespace engine {

class AudioSource;

/// The audio of an engine: the backend (silent until a host opens a device) and the clock of
/// every sounding source. Sources advance by the host's frame time at the start of each frame,
/// so a one-shot ends after its clip's length of frames on either backend.
class AudioSystem : public EngineSystem {
public:
    /// Starts with the silent backend.
    AudioSystem();
    ~AudioSystem() override;

    /// The current engine's audio system (added on first use).
    static AudioSystem& Get();
    /// The current engine's audio system, or null when there is none.
    static AudioSystem* Current();

    /// Moves to the SDL_mixer device; false (with a warning) keeps the silent backend.
    /// Sources that are sounding keep their timing and start their sound anew on the device.
    bool OpenDevice();
    /// Replaces the backend (tests); sounding sources move to it as OpenDevice says.
    void UseBackend(std::unique_ptr<AudioBackend> backend);
    /// The backend in use.
    AudioBackend& Backend() { return *_backend; }
    const AudioBackend& Backend() const { return *_backend; }

    /// Holds all sound while the game is in the background (the window lost focus).
    void SetDevicePaused(bool paused);
    bool DevicePaused() const { return _devicePaused; }

    /// Sources playing or paused.
    std::size_t SoundingCount() const;

    void OnFrameStart() override;
    void OnShutdown() override;

private:
    friend class AudioSource;
    void Track(AudioSource& source);
    void Untrack(AudioSource& source);

    std::unique_ptr<AudioBackend> _backend;
    std::vector<Ref<AudioSource>> _sounding;
    std::vector<Ref<AudioSource>> _walk;  // reused each frame, so advancing does not allocate
    bool _devicePaused = false;
};

}  // namespace engine
