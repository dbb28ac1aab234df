// Feeds arbitrary bytes to the picture and sound loaders and, as a settings file, to the settings
// store: each must refuse or accept them, never crash, hang or run out of memory; the store must
// leave a file it refuses as it was, and give back what it acknowledged in a file it accepts.
#include "engine/assets/AudioClip.h"
#include "engine/assets/Texture.h"
#include "engine/core/Log.h"
#include "engine/platform/SettingsStore.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include <stdlib.h>

namespace {

namespace fs = std::filesystem;

fs::path g_folder;

std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void Fail(const char* what) {
    std::fprintf(stderr, "media fuzz: %s\n", what);
    std::abort();
}

void OpenAsSettingsFile(const std::string& bytes) {
    const fs::path file = g_folder / "settings.db";
    std::error_code ec;
    for (const char* side : {"", "-wal", "-shm", "-journal"}) fs::remove(file.string() + side, ec);
    std::ofstream(file, std::ios::binary) << bytes;
    {
        engine::SettingsStore store;
        if (!store.Open(file)) {
            if (ReadAll(file) != bytes) Fail("a refused settings file was changed");
            return;
        }
        (void)store.GetString("key");
        if (!store.SetInt("fuzz", 7)) return;
        if (store.GetInt("fuzz", 0) != 7) Fail("an acknowledged set reads back otherwise");
    }
    engine::SettingsStore again;
    if (again.Open(file) && again.GetInt("fuzz", 0) != 7) Fail("an acknowledged set was lost at the reopen");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::SetMinLevel(engine::LogLevel::Exception);
    const fs::path base = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    std::string pattern = (base / "gluesort-media-fuzz-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) Fail("no temporary folder");
    g_folder = pattern;
    std::atexit([] {
        std::error_code ec;
        fs::remove_all(g_folder, ec);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    engine::Texture picture;
    if (engine::Texture::Decode(bytes, picture) &&
        picture.Pixels().size() != static_cast<size_t>(picture.Width()) * static_cast<size_t>(picture.Height()) * 4)
        Fail("a decoded picture's pixels do not match its size");
    engine::AudioClip clip;
    if (engine::AudioClip::Parse(bytes, clip) && (clip.Channels() <= 0 || clip.Frequency() <= 0 || clip.Samples() < 0))
        Fail("an accepted sound has no channels, rate or length");
    OpenAsSettingsFile(bytes);
    return 0;
}
