#pragma once
#include <filesystem>
#include <fstream>
#include <string>

#include <stdlib.h>

// A throw-away folder (a fresh one per instance, removed with it): asset stores, data folders,
// settings files. Tests and benchmarks write the files they need into it.
class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "gluesort-XXXXXX").string();
        char* made = mkdtemp(pattern.data());
        _path = made ? made : pattern;
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(_path, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    /// Writes a file (and its folders) below the folder.
    void Write(const std::string& rel, const std::string& bytes) const {
        auto p = _path / rel;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << bytes;
    }
    const std::filesystem::path& Path() const { return _path; }
    std::string Root() const { return _path.string(); }

private:
    std::filesystem::path _path;
};
