#include "engine/assets/AudioClip.h"

#include "engine/assets/AssetStore.h"
#include "engine/core/Log.h"

#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

#include <climits>
#include <cstdint>

namespace engine {

namespace {
uint32_t U32(std::string_view b, size_t at) {
    return static_cast<uint32_t>(static_cast<uint8_t>(b[at])) | static_cast<uint32_t>(static_cast<uint8_t>(b[at + 1])) << 8 |
           static_cast<uint32_t>(static_cast<uint8_t>(b[at + 2])) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(b[at + 3])) << 24;
}
uint16_t U16(std::string_view b, size_t at) {
    return static_cast<uint16_t>(static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1]) << 8);
}
}  // namespace

bool AudioClip::ParseWav(std::string_view b, AudioClip& out) {
    if (b.size() < 12 || b.substr(0, 4) != "RIFF" || b.substr(8, 4) != "WAVE") return false;
    int channels = 0, rate = 0, blockAlign = 0;
    size_t at = 12;
    while (at + 8 <= b.size()) {
        std::string_view id = b.substr(at, 4);
        size_t size = U32(b, at + 4);
        size_t body = at + 8;
        size_t available = b.size() - body;
        if (id == "fmt ") {
            if (size < 16 || available < 16) return false;
            channels = U16(b, body + 2);
            rate = static_cast<int>(U32(b, body + 4) & 0x7fffffff);
            blockAlign = U16(b, body + 12);
        } else if (id == "data") {
            if (channels <= 0 || rate <= 0 || blockAlign <= 0) return false;
            // A truncated file (or a streaming writer's 0xFFFFFFFF size) holds only what is there.
            size_t bytes = size < available ? size : available;
            out._format = Format::Wav;
            out._channels = channels;
            out._frequency = rate;
            out._samples = static_cast<long long>(bytes / static_cast<size_t>(blockAlign));
            return true;
        }
        if (size > available) return false;
        at = body + size + (size & 1);  // chunks are padded to even sizes
    }
    return false;
}

bool AudioClip::ParseOgg(std::string_view b, AudioClip& out) {
    if (b.size() < 4 || b.substr(0, 4) != "OggS" || b.size() > static_cast<size_t>(INT_MAX)) return false;
    int error = 0;
    stb_vorbis* v = stb_vorbis_open_memory(reinterpret_cast<const unsigned char*>(b.data()), static_cast<int>(b.size()),
                                           &error, nullptr);
    if (!v) return false;
    stb_vorbis_info info = stb_vorbis_get_info(v);
    out._format = Format::Ogg;
    out._channels = info.channels;
    out._frequency = static_cast<int>(info.sample_rate);
    out._samples = stb_vorbis_stream_length_in_samples(v);
    stb_vorbis_close(v);
    return out._frequency > 0;
}

bool AudioClip::Parse(std::string bytes, AudioClip& out) {
    if (!ParseWav(bytes, out) && !ParseOgg(bytes, out)) return false;
    out._bytes = std::move(bytes);
    return true;
}

std::shared_ptr<Asset> AudioClip::LoadFrom(AssetStore& store, const AssetFile& file) {
    std::string bytes;
    if (!store.ReadFile(file, bytes)) return nullptr;
    auto clip = std::make_shared<AudioClip>();
    if (!Parse(std::move(bytes), *clip)) {
        Log::Error("{}: not a WAV or OGG Vorbis sound", file.fileName);
        return nullptr;
    }
    return clip;
}

}  // namespace engine
