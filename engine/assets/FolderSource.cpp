#include "engine/assets/FolderSource.h"

#include "engine/core/Log.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

namespace fs = std::filesystem;

namespace engine {

FolderSource::FolderSource(const std::string& root) : AssetSource(root) {
    std::error_code ec;
    const fs::path base(root);
    if (!fs::is_directory(base, ec)) {
        FailOpen("asset store folder not found: " + root);
        return;
    }
    std::vector<std::string> files;
    for (auto it = fs::recursive_directory_iterator(base, fs::directory_options::skip_permission_denied, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        const fs::path& p = it->path();
        std::string leaf = p.filename().string();
        if (!leaf.empty() && leaf[0] == '.') {
            if (it->is_directory(ec)) it.disable_recursion_pending();
            continue;
        }
        if (!it->is_regular_file(ec)) continue;
        std::string rel = fs::relative(p, base, ec).generic_string();
        if (ec || rel.empty()) continue;
        files.push_back(std::move(rel));
    }
    SetFiles(std::move(files));
}

bool FolderSource::Read(std::string_view fileName, std::string& out) const {
    // Only listed names are opened: a name the walk did not find never becomes a path on disk.
    std::ifstream in;
    if (Has(fileName)) in.open(fs::path(Location()) / fs::path(std::string(fileName)), std::ios::binary);
    if (!in.is_open()) {
        Log::Error("cannot read asset file {}", fileName);
        return false;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    out = std::move(ss).str();
    return true;
}

}  // namespace engine
