#pragma once

namespace engine {

/// How many frames a second the window host runs at most, to save battery: the player's choice,
/// unless the command line gave one. 0 leaves the pace to the display (vsync).
namespace FramePacing {

/// The caps offered: none (0), 60 and 30.
inline constexpr int kCaps[] = {0, 60, 30};

/// The cap now asked for; 0 by default.
int Cap();
/// Asks for a cap; values other than those offered are taken as no cap.
void SetCap(int framesPerSecond);
/// How long to wait after a frame that began `spentSeconds` ago so that frames keep to `cap`.
double WaitAfterFrame(int cap, double spentSeconds);

}  // namespace FramePacing
}  // namespace engine
