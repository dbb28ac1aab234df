#include "engine/audio/MixerAudioBackend.h"

#include "engine/assets/AudioClip.h"
#include "engine/core/Log.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <algorithm>
#include <climits>
#include <cmath>

namespace engine {

namespace {

constexpr int kInitialChannels = 16;
constexpr int kFrequency = 48000;
constexpr int kChunkSize = 1024;

// SDL_mixer is one per process: its channels and device are global.
bool g_open = false;
// Each opened device gets a new number; chunks decoded for an older device (another sample
// format, perhaps) are decoded again.
std::uint64_t g_deviceGeneration = 0;

// The clip decoded into the device's format, kept on the clip asset.
struct MixerChunk : AssetRuntimeData {
    ~MixerChunk() override {
        // Freeing a chunk after the device closed is plain memory release in SDL_mixer.
        if (chunk != nullptr) Mix_FreeChunk(chunk);
    }
    Mix_Chunk* chunk = nullptr;
    std::uint64_t generation = 0;
    bool failed = false;
};

Mix_Chunk* ChunkOf(AudioClip& clip, std::uint64_t generation) {
    MixerChunk* data = clip.RuntimeData<MixerChunk>();
    if (data != nullptr && data->generation != generation) {
        clip.DetachRuntimeData<MixerChunk>();
        data = nullptr;
    }
    if (data == nullptr) {
        data = &clip.AttachRuntimeData<MixerChunk>();
        data->generation = generation;
        const std::string& bytes = clip.Bytes();
        if (bytes.empty() || bytes.size() > static_cast<size_t>(INT_MAX)) {
            data->failed = true;
        } else {
            SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
            data->chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
            data->failed = data->chunk == nullptr;
        }
        if (data->failed)
            Log::Error("Audio: cannot decode clip '{}': {}", clip.Path().empty() ? clip.Name() : clip.Path(), Mix_GetError());
    }
    return data->chunk;
}

int MixerVolume(float volume) {
    if (!(volume > 0.0f)) return 0;  // also NaN
    // SDL_mixer counts volume in whole steps up to 128, so 0.5 becomes 64.
    return static_cast<int>(std::lround(std::min(volume, 1.0f) * MIX_MAX_VOLUME));
}

}  // namespace

std::unique_ptr<MixerAudioBackend> MixerAudioBackend::Open() {
    if (g_open) {
        Log::Warning("Audio: the sound device is already in use; this engine stays silent");
        return nullptr;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Warning("Audio: no sound system ({}); playing silently", SDL_GetError());
        return nullptr;
    }
    Mix_Init(MIX_INIT_OGG);
    if (Mix_OpenAudio(kFrequency, MIX_DEFAULT_FORMAT, 2, kChunkSize) != 0) {
        Log::Warning("Audio: no sound device ({}); playing silently", Mix_GetError());
        // Undoes the steps above in reverse order, leaving SDL audio as it was before the attempt.
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    g_open = true;
    // The constructor is private, which rules out make_unique.
    std::unique_ptr<MixerAudioBackend> backend(new MixerAudioBackend());
    // Counting up first makes the first device 1, distinct from the 0 of a fresh chunk record.
    backend->_generation = ++g_deviceGeneration;
    backend->_channelCount = Mix_AllocateChannels(kInitialChannels);
    // Pushed from high to low because channels are taken from the back: with 16 channels, 0 is
    // handed out first.
    for (int c = backend->_channelCount - 1; c >= 0; --c) backend->_freeChannels.push_back(c);
    return backend;
}

MixerAudioBackend::~MixerAudioBackend() {
    // Halts all channels before the voices let go of their clips, since a playing channel still
    // reads the clip's chunk.
    Mix_HaltChannel(-1);
    _voices.clear();
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    // Shuts SDL down completely only when no other subsystem is still in use.
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
    g_open = false;
}

const char* MixerAudioBackend::DriverName() const {
    const char* name = SDL_GetCurrentAudioDriver();
    return name ? name : "";
}

// Takes a free channel, doubling the mixer's channels when none is left: 16 grow to 32, and 16 is
// the next one given out. Returns -1 if the mixer did not grow.
int MixerAudioBackend::TakeChannel() {
    if (_freeChannels.empty()) {
        int before = _channelCount;
        _channelCount = Mix_AllocateChannels(std::max(1, before * 2));
        for (int c = _channelCount - 1; c >= before; --c) _freeChannels.push_back(c);
        if (_freeChannels.empty()) return -1;
    }
    int c = _freeChannels.back();
    _freeChannels.pop_back();
    return c;
}

// Callers pass the combined pause of voice and device, as the mixer has just one pause per
// channel.
void MixerAudioBackend::ApplyPause(int channel, bool paused) const {
    if (paused) Mix_Pause(channel);
    else Mix_Resume(channel);
}

VoiceId MixerAudioBackend::Start(const std::shared_ptr<AudioClip>& clip, bool loop, float volume) {
    if (!clip) return 0;
    Mix_Chunk* chunk = ChunkOf(*clip, _generation);
    if (chunk == nullptr) return 0;
    int channel = TakeChannel();
    if (channel < 0) {
        Log::Warning("Audio: no mixer channel left for '{}'", clip->Name());
        return 0;
    }
    Mix_Volume(channel, MixerVolume(volume));
    // A loop count of -1 repeats without end, and 0 plays once.
    if (Mix_PlayChannel(channel, chunk, loop ? -1 : 0) < 0) {
        Log::Warning("Audio: cannot play '{}': {}", clip->Name(), Mix_GetError());
        // No voice was made to own the channel, so it goes straight back to the free list.
        _freeChannels.push_back(channel);
        return 0;
    }
    // Starting a channel clears its pause, so the device pause has to be applied afterwards.
    if (_devicePaused) Mix_Pause(channel);
    VoiceId id = _next++;
    // When the counter wraps round, 0 is skipped because it means no voice.
    if (_next == 0) _next = 1;
    _voices[id] = Voice{channel, false, clip};
    return id;
}

void MixerAudioBackend::SetPaused(VoiceId voice, bool paused) {
    auto it = _voices.find(voice);
    if (it == _voices.end()) return;
    // The voice's own wish is stored even while the device is paused. Resuming the voice then
    // leaves the channel held, and SetDevicePaused releases it later.
    it->second.paused = paused;
    ApplyPause(it->second.channel, paused || _devicePaused);
}

void MixerAudioBackend::SetVolume(VoiceId voice, float volume) {
    if (auto it = _voices.find(voice); it != _voices.end()) Mix_Volume(it->second.channel, MixerVolume(volume));
}

void MixerAudioBackend::Stop(VoiceId voice) {
    auto it = _voices.find(voice);
    if (it == _voices.end()) return;
    // Halts the channel before the erase drops the voice's hold on the clip.
    Mix_HaltChannel(it->second.channel);
    _freeChannels.push_back(it->second.channel);
    _voices.erase(it);
}

void MixerAudioBackend::SetDevicePaused(bool paused) {
    if (_devicePaused == paused) return;
    _devicePaused = paused;
    // On resuming, voices with a pause of their own stay held.
    for (const auto& [id, v] : _voices) ApplyPause(v.channel, paused || v.paused);
}

float MixerAudioBackend::VoiceVolume(VoiceId voice) const {
    auto it = _voices.find(voice);
    if (it == _voices.end()) return -1.0f;
    // A volume of -1 only queries. The answer comes in steps of 1/128, so 0.3 is stored as 38 and
    // reads back as about 0.297.
    return static_cast<float>(Mix_Volume(it->second.channel, -1)) / static_cast<float>(MIX_MAX_VOLUME);
}

bool MixerAudioBackend::VoicePaused(VoiceId voice) const {
    auto it = _voices.find(voice);
    return it != _voices.end() && Mix_Paused(it->second.channel) != 0;
}

int MixerAudioBackend::ChannelOf(VoiceId voice) const {
    auto it = _voices.find(voice);
    return it == _voices.end() ? -1 : it->second.channel;
}

}  // namespace engine
