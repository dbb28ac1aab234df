#include "engine/assets/AudioClip.h"

#include "engine/assets/AssetStore.h"
#include "engine/core/Log.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace engine {

namespace {
// Reads little-endian on any machine. The cast to uint8_t comes first because a negative char
// would otherwise spread its sign over the higher bytes. The caller must make sure that four bytes
// exist at this position.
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
    // Each chunk starts with a four-byte name and a four-byte size, so fewer than 8 remaining
    // bytes end the search.
    while (at + 8 <= b.size()) {
        std::string_view id = b.substr(at, 4);
        size_t size = U32(b, at + 4);
        size_t body = at + 8;
        size_t available = b.size() - body;
        if (id == "fmt ") {
            if (size < 16 || available < 16) return false;
            channels = U16(b, body + 2);
            // Clearing the top bit keeps the rate from turning negative as an int.
            rate = static_cast<int>(U32(b, body + 4) & 0x7fffffff);
            blockAlign = U16(b, body + 12);
        } else if (id == "data") {
            // These are still 0 when no format chunk came first, so samples without a description
            // are refused.
            if (channels <= 0 || rate <= 0 || blockAlign <= 0) return false;
            // A truncated file (or a streaming writer's 0xFFFFFFFF size) holds only what is there.
            size_t bytes = size < available ? size : available;
            out._format = Format::Wav;
            out._channels = channels;
            out._frequency = rate;
            // Counts samples per channel: 16-bit stereo has blocks of 4 bytes, so 176400 bytes
            // give 44100. An incomplete last block is dropped.
            out._samples = static_cast<long long>(bytes / static_cast<size_t>(blockAlign));
            return true;
        }
        // Comparing with what is left, before adding, keeps a huge size from wrapping the
        // position.
        if (size > available) return false;
        at = body + size + (size & 1);  // chunks are padded to even sizes
    }
    return false;
}

namespace {

// libvorbisfile reads through callbacks; these serve it the bytes already in memory.
struct MemoryStream {
    std::string_view bytes;
    size_t at = 0;
};

size_t ReadMemory(void* into, size_t size, size_t count, void* source) {
    auto* m = static_cast<MemoryStream*>(source);
    if (size == 0) return 0;
    // Hands out whole items only, as fread does; the position never passes the end, so the
    // subtraction cannot wrap.
    size_t n = std::min(count, (m->bytes.size() - m->at) / size);
    std::memcpy(into, m->bytes.data() + m->at, n * size);
    m->at += n * size;
    return n;
}

int SeekMemory(void* source, ogg_int64_t offset, int whence) {
    auto* m = static_cast<MemoryStream*>(source);
    ogg_int64_t base = whence == SEEK_SET   ? 0
                       : whence == SEEK_CUR ? static_cast<ogg_int64_t>(m->at)
                                            : static_cast<ogg_int64_t>(m->bytes.size());
    if (offset < -base || offset > static_cast<ogg_int64_t>(m->bytes.size()) - base) return -1;
    m->at = static_cast<size_t>(base + offset);
    return 0;
}

long TellMemory(void* source) { return static_cast<long>(static_cast<MemoryStream*>(source)->at); }

}  // namespace

bool AudioClip::ParseOgg(std::string_view b, AudioClip& out) {
    if (b.size() < 4 || b.substr(0, 4) != "OggS") return false;
    MemoryStream stream{b};
    OggVorbis_File vf;
    // No close callback is given because the bytes belong to the caller. A failed open needs no
    // ov_clear; after a successful one, each path reaches the call at the end.
    if (ov_open_callbacks(&stream, &vf, nullptr, 0, {ReadMemory, SeekMemory, nullptr, TellMemory}) != 0) return false;
    // Every chained part is checked: the mixer decodes the whole clip into memory when it plays it.
    bool ok = ov_streams(&vf) > 0;
    for (long link = 0; ok && link < ov_streams(&vf); ++link) {
        const vorbis_info* info = ov_info(&vf, static_cast<int>(link));
        ok = info && info->channels >= 1 && info->channels <= kMaxChannels && info->rate >= 1 && info->rate <= kMaxFrequency;
    }
    // Link -1 asks for the total over all chained parts; a negative result means failure.
    const ogg_int64_t samples = ok ? ov_pcm_total(&vf, -1) : -1;
    if (ok && samples >= 0 && samples <= kMaxSampleValues) {
        const vorbis_info* first = ov_info(&vf, 0);
        // The length limit covers all channels together, counted with the first part's channels.
        // The fields below are filled even when this fails, so a caller must discard the clip on
        // false.
        ok = samples * first->channels <= kMaxSampleValues;
        out._format = Format::Ogg;
        out._channels = first->channels;
        out._frequency = static_cast<int>(first->rate);
        out._samples = samples;
    } else {
        ok = false;
    }
    ov_clear(&vf);
    return ok;
}

bool AudioClip::Parse(std::string bytes, AudioClip& out) {
    if (!ParseWav(bytes, out) && !ParseOgg(bytes, out)) return false;
    // Moved only after parsing, because both parsers look at these bytes through a view.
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
