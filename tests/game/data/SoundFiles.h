#pragma once
// Sound files written by the tests themselves: a mono 16-bit PCM WAV of silence.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

inline void PutLE(std::string& s, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}

/// A WAV of the given length at 8000 sample frames a second.
inline std::string SilentWav(double seconds) {
    const uint32_t rate = 8000;
    const uint32_t frames = static_cast<uint32_t>(seconds * rate);
    std::string w = "RIFF";
    PutLE(w, 36 + frames * 2, 4);
    w += "WAVEfmt ";
    PutLE(w, 16, 4);
    PutLE(w, 1, 2);  // PCM
    PutLE(w, 1, 2);  // mono
    PutLE(w, rate, 4);
    PutLE(w, rate * 2, 4);
    PutLE(w, 2, 2);
    PutLE(w, 16, 2);
    w += "data";
    PutLE(w, frames * 2, 4);
    w.append(static_cast<size_t>(frames) * 2, '\0');
    return w;
}

inline void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}
