#pragma once
#include <cstdint>
#include <string>
#include <string_view>

/// What packing a store folder came to.
struct PackResult {
    bool Ok = false;
    std::string Error;     ///< why it failed, when it did
    size_t Files = 0;      ///< entries in the archive
    uint64_t Bytes = 0;    ///< size of the archive
    bool Written = false;  ///< false when the archive already held exactly these bytes
};

/// True for files kept as they are in the archive because they are compressed already (PNG, JPEG,
/// Ogg); every other file is deflated.
bool PackStoresAsIs(std::string_view fileName);

/// Packs every file of the store folder, as the store lists it, into a zip archive: entries sorted by
/// name, fixed times and attributes, so the same files always give the same bytes. The archive is
/// replaced only when its bytes change, so a build that runs this every time rebuilds nothing after.
PackResult PackAssets(const std::string& folder, const std::string& archivePath);
