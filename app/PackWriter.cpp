#include "app/PackWriter.h"

#include "engine/assets/FolderSource.h"

#include <fmt/format.h>
#include <zip.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// 1980-01-01 00:00, the first time a zip entry can carry; never the files' own times.
constexpr zip_uint16_t kDosDate = (0 << 9) | (1 << 5) | 1;
constexpr zip_uint16_t kDosTime = 0;
constexpr zip_uint32_t kFileMode = 0100644;

bool EndsWithNoCase(std::string_view s, std::string_view suffix) {
    if (s.size() < suffix.size()) return false;
    for (size_t i = 0; i < suffix.size(); ++i) {
        char c = s[s.size() - suffix.size() + i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != suffix[i]) return false;
    }
    return true;
}

bool ReadWhole(const fs::path& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// True when path lies inside folder (or is it), after resolving what can be resolved.
bool Inside(const fs::path& path, const fs::path& folder) {
    std::error_code ec;
    const fs::path p = fs::weakly_canonical(fs::absolute(path, ec), ec);
    const fs::path f = fs::weakly_canonical(fs::absolute(folder, ec), ec);
    auto [fi, pi] = std::mismatch(f.begin(), f.end(), p.begin(), p.end());
    return fi == f.end();
}

}  // namespace

bool PackStoresAsIs(std::string_view fileName) {
    for (std::string_view e : {".png", ".jpg", ".jpeg", ".ogg"})
        if (EndsWithNoCase(fileName, e)) return true;
    return false;
}

PackResult PackAssets(const std::string& folder, const std::string& archivePath) {
    PackResult result;
    auto failed = [&result](std::string why) {
        result.Error = std::move(why);
        return result;
    };
    if (Inside(archivePath, folder))
        return failed(fmt::format("the archive {} would lie inside the store folder {} it packs", archivePath, folder));
    engine::FolderSource source(folder);
    if (!source.IsOpen()) return failed(source.OpenError());
    // libzip writes no file at all for an archive without entries.
    if (source.Files().empty())
        return failed(fmt::format("the store folder {} holds no file; there is nothing to pack", folder));

    const std::string temp = archivePath + ".new";
    int code = 0;
    zip_t* za = zip_open(temp.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!za) {
        zip_error_t error;
        zip_error_init_with_code(&error, code);
        std::string why = fmt::format("cannot write {}: {}", temp, zip_error_strerror(&error));
        zip_error_fini(&error);
        return failed(why);
    }
    // libzip reads the buffers only at zip_close, so they are kept until then.
    std::deque<std::string> contents;
    for (const std::string& name : source.Files()) {
        std::string& bytes = contents.emplace_back();
        if (!source.Read(name, bytes)) {
            zip_discard(za);
            return failed(fmt::format("cannot read {}/{}", folder, name));
        }
        zip_source_t* data = zip_source_buffer(za, bytes.data(), bytes.size(), 0);
        const zip_int64_t index = data ? zip_file_add(za, name.c_str(), data, ZIP_FL_ENC_UTF_8) : -1;
        if (index < 0) {
            if (data) zip_source_free(data);
            std::string why = fmt::format("cannot add {} to {}: {}", name, temp, zip_strerror(za));
            zip_discard(za);
            return failed(why);
        }
        const auto i = static_cast<zip_uint64_t>(index);
        const bool asIs = PackStoresAsIs(name);
        if (zip_set_file_compression(za, i, asIs ? ZIP_CM_STORE : ZIP_CM_DEFLATE, asIs ? 0 : 9) != 0 ||
            zip_file_set_dostime(za, i, kDosTime, kDosDate, 0) != 0 ||
            zip_file_set_external_attributes(za, i, 0, ZIP_OPSYS_UNIX, kFileMode << 16) != 0) {
            std::string why = fmt::format("cannot set up {} in {}: {}", name, temp, zip_strerror(za));
            zip_discard(za);
            return failed(why);
        }
    }
    if (zip_close(za) != 0) {
        std::string why = fmt::format("cannot write {}: {}", temp, zip_strerror(za));
        zip_discard(za);
        return failed(why);
    }
    result.Files = source.Files().size();

    std::string made, before;
    if (!ReadWhole(temp, made)) return failed(fmt::format("cannot read back {}", temp));
    result.Bytes = made.size();
    std::error_code ec;
    if (ReadWhole(archivePath, before) && before == made) {
        fs::remove(temp, ec);
    } else {
        fs::rename(temp, archivePath, ec);
        if (ec) return failed(fmt::format("cannot move {} to {}: {}", temp, archivePath, ec.message()));
        result.Written = true;
    }
    result.Ok = true;
    return result;
}
