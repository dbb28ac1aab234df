#pragma once
#include "engine/core/Asset.h"

#include <memory>
#include <string>
#include <string_view>

namespace engine {

class AssetStore;
struct AssetFile;

/// A sound file's bytes and what its header tells; the audio module decodes the bytes to play them.
class AudioClip : public Asset {
public:
    enum class Format { Wav, Ogg };

    Format FileFormat() const { return _format; }
    int Channels() const { return _channels; }
    /// Sample frames per second.
    int Frequency() const { return _frequency; }
    /// Sample frames in the whole clip.
    long long Samples() const { return _samples; }
    /// Length in seconds.
    double Length() const { return _frequency > 0 ? static_cast<double>(_samples) / _frequency : 0.0; }
    /// The file as it is on disk.
    const std::string& Bytes() const { return _bytes; }

    /// The most channels, sample frames a second and sample values (frames times channels: 128 MiB
    /// decoded, 11 minutes of 48 kHz stereo) an OGG Vorbis clip may have.
    static constexpr int kMaxChannels = 8;
    static constexpr long kMaxFrequency = 192000;
    static constexpr long long kMaxSampleValues = 64ll << 20;

    /// Reads the header of WAV or OGG Vorbis bytes; false when they are neither, or past the limits.
    static bool Parse(std::string bytes, AudioClip& out);
    /// Store loader for .wav and .ogg files.
    static std::shared_ptr<Asset> LoadFrom(AssetStore& store, const AssetFile& file);

private:
    static bool ParseWav(std::string_view b, AudioClip& out);
    static bool ParseOgg(std::string_view b, AudioClip& out);
    Format _format = Format::Wav;
    int _channels = 0;
    int _frequency = 0;
    long long _samples = 0;
    std::string _bytes;
};

}  // namespace engine
