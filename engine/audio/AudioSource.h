#pragma once
#include "engine/audio/AudioBackend.h"
#include "engine/core/Behaviour.h"
#include "engine/core/TypeBuilderFwd.h"

#include <memory>

namespace engine {

class AudioClip;
class AudioSystem;

/// Plays a clip on its object: once or in a loop, at a volume, paused and resumed where it was.
/// Whether it plays and where it is are kept in frame time, the same with or without a device.
class AudioSource : public Behaviour {
public:
    AudioSource() = default;
    ~AudioSource() override;

    /// The clip played by Play.
    const std::shared_ptr<AudioClip>& Clip() const { return _clip; }
    /// Sets the clip; a sounding source keeps its sound until the next Play or Stop.
    void SetClip(std::shared_ptr<AudioClip> clip) { _clip = std::move(clip); }
    /// Whether the clip starts over when it ends.
    bool Loop() const { return _loop; }
    /// Takes effect where the clip next reaches its end.
    void SetLoop(bool loop) { _loop = loop; }
    /// Loudness from 0 (silent) to 1 (full); values above 1 play at full loudness.
    float Volume() const { return _volume; }
    /// Stores the value clamped to 0..1 (NaN gives 0) and applies it at once.
    void SetVolume(float volume);
    /// Silences the source without changing its volume.
    bool Mute() const { return _mute; }
    void SetMute(bool mute);
    /// Whether the source plays its clip when it becomes active and enabled.
    bool PlayOnAwake() const { return _playOnAwake; }
    void SetPlayOnAwake(bool on) { _playOnAwake = on; }

    /// Plays the clip from its start (restarting it when it sounds); warns on a disabled source.
    void Play();
    /// Holds the sound where it is; nothing when it is not playing.
    void Pause();
    /// Continues a paused sound from where it was held.
    void UnPause();
    /// Ends the sound and rewinds.
    void Stop();
    /// True while the clip plays (not while paused or stopped).
    bool IsPlaying() const { return _state == State::Playing; }
    /// True while held by Pause.
    bool IsPaused() const { return _state == State::Paused; }
    /// Position in the clip in seconds.
    double Time() const { return _time; }
    /// The loudness actually sent to the backend: 0 when muted.
    float EffectiveVolume() const { return _mute ? 0.0f : _volume; }
    /// The backend voice that carries the sound, 0 when silent or stopped.
    VoiceId Voice() const { return _voice; }

    /// Serialised fields for scene files.
    static void Reflect(TypeBuilder<AudioSource>& b);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class AudioSystem;
    enum class State { Stopped, Playing, Paused };
    /// Moves the clock on by a frame; called by the audio system for sounding sources.
    void Advance(double seconds, AudioBackend& backend);
    /// Starts the sound on a backend at the current position's clip.
    void StartVoice(AudioBackend& backend);
    void ReleaseVoice();

    std::shared_ptr<AudioClip> _clip;
    std::shared_ptr<AudioClip> _playingClip;  // the clip of the current sound
    bool _loop = false;
    float _volume = 1.0f;
    bool _mute = false;
    bool _playOnAwake = true;
    State _state = State::Stopped;
    double _time = 0.0;
    VoiceId _voice = 0;
    bool _voiceLoops = false;
    bool _tracked = false;
};

}  // namespace engine
