#pragma once
#include <filesystem>
#include <fstream>
#include <string>

#include <stdlib.h>

// A throw-away asset store folder (a fresh one per instance); each test writes the files it needs.
class TempStore {
public:
    TempStore() {
        std::string pattern = (std::filesystem::temp_directory_path() / "gluesort-assets-XXXXXX").string();
        char* made = mkdtemp(pattern.data());
        _root = made ? made : pattern;
    }
    ~TempStore() {
        std::error_code ec;
        std::filesystem::remove_all(_root, ec);
    }
    TempStore(const TempStore&) = delete;
    TempStore& operator=(const TempStore&) = delete;

    void Write(const std::string& rel, const std::string& bytes) const {
        auto p = _root / rel;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << bytes;
    }
    std::string Root() const { return _root.string(); }

private:
    std::filesystem::path _root;
};
