/*
 * Creates a uniquely named folder under the system's temporary directory, lets a test put files in
 * it, and deletes the whole tree when the object goes.
 */
#pragma once
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

// A throw-away asset store folder; files are written by the test that needs them.
class TempStore {
public:
    TempStore() {
        std::random_device rd;
        _root = std::filesystem::temp_directory_path() / ("gluesort_assets_" + std::to_string(rd()) + std::to_string(rd()));
        std::filesystem::create_directories(_root);
    }
    ~TempStore() {
        std::error_code ec;
        // With an error code, a failed removal does not throw out of the destructor, which would
        // end the test program.
        std::filesystem::remove_all(_root, ec);
    }
    // A copy would remove the same folder a second time, while the other object still uses it.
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
