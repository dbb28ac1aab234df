#include "engine/assets/AssetSource.h"

#include "engine/assets/ArchiveSource.h"
#include "engine/assets/FolderSource.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace engine {

std::unique_ptr<AssetSource> AssetSource::Open(const std::string& path) {
    std::error_code ec;
    // A file is an archive; so is a missing path named like one, so that its error names an archive.
    const bool archive =
        std::filesystem::exists(path, ec) ? !std::filesystem::is_directory(path, ec) : ArchiveSource::LooksLikeArchive(path);
    if (archive) return ArchiveSource::OpenFile(path);
    return std::make_unique<FolderSource>(path);
}

bool AssetSource::Has(std::string_view fileName) const {
    return std::binary_search(_files.begin(), _files.end(), fileName, std::less<>());
}

void AssetSource::FailOpen(std::string why) {
    _openError = std::move(why);
    _files.clear();
    Log::Error("{}", _openError);
}

void AssetSource::AddProblem(std::string why) {
    _problems.push_back(std::move(why));
    Log::Error("{}", _problems.back());
}

void AssetSource::SetFiles(std::vector<std::string> files) {
    std::sort(files.begin(), files.end());
    _files = std::move(files);
}

}  // namespace engine
