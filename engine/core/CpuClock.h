#pragma once
#include <ctime>

namespace engine {

/// Processor time the calling thread has used, in seconds: what a frame costs this thread,
/// without the time it waited (for the display, the driver's threads or other programs).
inline double ThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

}  // namespace engine
