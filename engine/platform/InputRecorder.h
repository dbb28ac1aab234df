#pragma once
#include "engine/input/Input.h"

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

namespace engine {

/// Writes the pointer input of a session as an input script, headed by the seed and frame time it
/// was played with, so that --input replays it. Every event pushed into the engine's input is
/// written at the time the clock gives for the frame it will reach.
class InputRecorder {
public:
    InputRecorder() = default;
    ~InputRecorder();
    InputRecorder(const InputRecorder&) = delete;
    InputRecorder& operator=(const InputRecorder&) = delete;

    /// Creates (or truncates) the file and writes the header; false with a message when it cannot.
    bool Open(const std::string& path, uint64_t seed, double frameTime, std::string& error);
    /// Starts taking the events pushed into input, after noting its screen's size; clock gives the
    /// script time of the coming frame.
    void Attach(Input& input, std::function<double()> clock);
    /// Writes one event (the tap calls this).
    void Write(const PointerInput& e);
    /// Flushes and closes; false when anything could not be written.
    bool Close();
    bool IsOpen() const { return _file != nullptr; }

private:
    std::FILE* _file = nullptr;
    std::function<double()> _clock;
    Input* _input = nullptr;
    bool _failed = false;
};

}  // namespace engine
