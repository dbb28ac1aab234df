/*
 * Writes pointer events to a text script as they happen. Open writes the header, Attach adds the
 * screen size and installs a tap that passes events to Write, and Close takes the tap off and
 * reports whether any write failed.
 */
#include "engine/platform/InputRecorder.h"

#include <cerrno>
#include <cstring>

namespace engine {

InputRecorder::~InputRecorder() { Close(); }

bool InputRecorder::Open(const std::string& path, uint64_t seed, double frameTime, std::string& error) {
    Close();
    _file = std::fopen(path.c_str(), "w");
    if (_file == nullptr) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    // Seventeen digits give back the same double. Flushing now makes a disk that cannot take the
    // header fail Open instead of showing up at Close.
    _failed = std::fprintf(_file, "# gluesort pointer input\n# seed %llu\n# frame-time %.17g\n",
                           static_cast<unsigned long long>(seed), frameTime) < 0 ||
              std::fflush(_file) != 0;
    if (_failed) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        Close();
        return false;
    }
    return true;
}

void InputRecorder::Attach(Input& input, std::function<double()> clock) {
    if (_file != nullptr) {
        const glm::ivec2 screen = Input::ScreenSize();
        if (std::fprintf(_file, "# screen %d %d\n", screen.x, screen.y) < 0) _failed = true;
    }
    _clock = std::move(clock);
    _input = &input;
    input.SetTap([this](const PointerInput& e) { Write(e); });
}

void InputRecorder::Write(const PointerInput& e) {
    if (_file == nullptr) return;
    // Indexed by the action's numeric value, so the order must follow PointerAction.
    static const char* const names[] = {"down", "move", "up"};
    const double time = _clock ? _clock() : 0.0;
    // Nine significant digits give back the very same float, so a replay moves the bead the same.
    if (std::fprintf(_file, "%.9f %s %.9g %.9g\n", time, names[static_cast<int>(e.action)], e.position.x, e.position.y) < 0)
        _failed = true;
}

bool InputRecorder::Close() {
    if (_input != nullptr) {
        // The tap holds this, so it must go before the recorder does; the attached Input must
        // still exist here.
        _input->SetTap({});
        _input = nullptr;
    }
    if (_file == nullptr) return !_failed;
    if (std::fclose(_file) != 0) _failed = true;
    _file = nullptr;
    return !_failed;
}

}  // namespace engine
