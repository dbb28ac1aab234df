/*
 * Makes a uniquely named folder under the system's temporary directory, writes files into it on
 * request and removes it with its contents on destruction.
 */
#pragma once
#include <filesystem>
#include <fstream>
#include <string>

#include <stdlib.h>

// A throw-away asset store folder; each test writes the files it needs.
class TempAssets {
public:
    TempAssets() {
        std::string pattern = (std::filesystem::temp_directory_path() / "gluesort-gameassets-XXXXXX").string();
        // mkdtemp fills in the trailing X characters in place, hence the writable string.
        char* made = mkdtemp(pattern.data());
        _root = made ? made : pattern;
    }
    ~TempAssets() {
        // With an error code a failed removal cannot throw from the destructor.
        std::error_code ec;
        std::filesystem::remove_all(_root, ec);
    }
    TempAssets(const TempAssets&) = delete;
    TempAssets& operator=(const TempAssets&) = delete;

    void Write(const std::string& rel, const std::string& bytes) const {
        auto p = _root / rel;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << bytes;
    }
    std::string Root() const { return _root.string(); }

private:
    std::filesystem::path _root;
};
