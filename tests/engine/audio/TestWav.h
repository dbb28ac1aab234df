#pragma once
// Small PCM WAV files written by the tests themselves, so no binary sound sits in the repository.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace testwav {

inline void PutU32(std::string& s, uint32_t v) {
    for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}
inline void PutU16(std::string& s, uint16_t v) {
    s.push_back(static_cast<char>(v & 0xff));
    s.push_back(static_cast<char>(v >> 8));
}

/// A mono 16-bit PCM WAV of a 440 Hz tone lasting the given number of sample frames.
inline std::string MakeWav(uint32_t frames, uint32_t rate = 8000) {
    std::string data;
    for (uint32_t i = 0; i < frames; ++i) {
        double v = std::sin(2.0 * 3.14159265358979 * 440.0 * i / rate) * 8000.0;
        PutU16(data, static_cast<uint16_t>(static_cast<int16_t>(v)));
    }
    std::string w = "RIFF";
    PutU32(w, static_cast<uint32_t>(36 + data.size()));
    w += "WAVEfmt ";
    PutU32(w, 16);
    PutU16(w, 1);  // PCM
    PutU16(w, 1);  // mono
    PutU32(w, rate);
    PutU32(w, rate * 2);
    PutU16(w, 2);
    PutU16(w, 16);
    w += "data";
    PutU32(w, static_cast<uint32_t>(data.size()));
    return w + data;
}

/// A fresh temporary folder, removed when the value goes.
class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "gluesort-audio-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        _path = pattern;
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(_path, ec);
    }
    const std::filesystem::path& Path() const { return _path; }
    /// Writes a file below the folder, making its folders.
    void Write(const std::string& relative, const std::string& bytes) const {
        std::filesystem::path p = _path / relative;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << bytes;
    }

private:
    std::filesystem::path _path;
};

}  // namespace testwav
