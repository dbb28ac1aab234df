#pragma once
// A window host on SDL's offscreen video driver (no display needed) for tests of the window host.
#include "engine/platform/HostOptions.h"
#include "engine/platform/WindowHost.h"
#include "engine/render/Screen.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace engine {

/// Opens a width × height window host offscreen, its settings store in the test's folder; null
/// (and the test skipped by the caller's check) where this machine has no offscreen GL window.
inline std::unique_ptr<WindowHost> OpenOffscreenWindow(HostOptions options, int width, int height) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    options.Width = width;
    options.Height = height;
    options.DataDir = testing::TempDir();
    auto host = std::make_unique<WindowHost>(options);
    if (!host->Valid()) host.reset();
    return host;
}

/// Closes the host and puts back what opening it changed.
inline void CloseOffscreenWindow(std::unique_ptr<WindowHost>& host) {
    host.reset();
    unsetenv("SDL_VIDEODRIVER");
    Screen::SetSize(750, 1334);
}

}  // namespace engine
