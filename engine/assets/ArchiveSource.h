#pragma once
#include "engine/assets/AssetSource.h"

#include <cstdint>
#include <map>

struct zip;

namespace engine {

/// A store packed into one zip archive (stored or deflated entries). The whole archive is held in
/// memory and its central directory read once at open; a read inflates one entry from memory and
/// checks its CRC. Entries whose names could point outside the archive are refused.
class ArchiveSource : public AssetSource {
public:
    /// An entry may unpack to at most this many bytes; larger ones are refused at open rather than
    /// trusted with an allocation of their declared size.
    static constexpr std::uint64_t kMaxEntryBytes = std::uint64_t{512} << 20;

    /// Reads the archive file and opens it.
    static std::unique_ptr<ArchiveSource> OpenFile(const std::string& path);
    /// Opens an archive already in memory (fetched by a browser, say); name is what messages call it.
    static std::unique_ptr<ArchiveSource> FromBytes(std::string name, std::string bytes);
    /// True for a path named like an archive (".pack", ".zip").
    static bool LooksLikeArchive(std::string_view path);
    /// Why an entry name is refused ("" when it is a plain relative name): empty, absolute, a drive
    /// letter, a backslash, a NUL byte, or an empty, "." or ".." segment.
    static std::string RefusedName(std::string_view name);

    ~ArchiveSource() override;
    ArchiveSource(const ArchiveSource&) = delete;
    ArchiveSource& operator=(const ArchiveSource&) = delete;

    bool Read(std::string_view fileName, std::string& out) const override;

private:
    ArchiveSource(std::string name, std::string bytes);
    void Open();

    struct Entry {
        std::uint64_t index = 0;
        std::uint64_t size = 0;
    };
    std::string _bytes;  // the archive; libzip reads it in place, so it never changes after Open
    ::zip* _zip = nullptr;
    std::map<std::string, Entry, std::less<>> _entries;
};

}  // namespace engine
