// Feeds arbitrary bytes to the packed store's reader as an archive: it must open or refuse it and
// read or refuse each entry it listed, never crash, hang or run out of memory, and never list a name
// that could point outside the archive.
#include "engine/assets/ArchiveSource.h"
#include "engine/core/Log.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::Log::SetMinLevel(engine::LogLevel::Exception);
    auto source = engine::ArchiveSource::FromBytes("fuzz.pack", std::string(reinterpret_cast<const char*>(data), size));
    std::string bytes;
    for (const std::string& name : source->Files()) {
        if (!engine::ArchiveSource::RefusedName(name).empty()) {
            std::fprintf(stderr, "archive fuzz: listed a refused name\n");
            std::abort();
        }
        source->Read(name, bytes);
    }
    return 0;
}
