#pragma once

namespace engine {

/// The size in pixels of what the game is drawn on (the window's drawable, or the headless
/// picture). The host sets it; cameras without a target of their own use it.
class Screen {
public:
    /// Width in pixels (750 until a host sets it).
    static int Width();
    /// Height in pixels (1334 until a host sets it).
    static int Height();
    /// Sets the size; values below 1 are raised to 1.
    static void SetSize(int width, int height);
};

}  // namespace engine
