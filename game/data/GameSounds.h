#pragma once
// The game's sound cues: which clip of "Sounds/" each moment plays, through the sound player and
// so under its volume (the sound switch).
#include <string>

namespace GameSounds {

inline constexpr const char* Click = "click";  ///< a button of a panel
inline constexpr const char* Catch = "catch";  ///< a caught ball reaches the bead
inline constexpr const char* Drop = "drop";    ///< the bead lets its balls go
inline constexpr const char* Pour = "pour";    ///< the glue runs while the finger is down (a loop)
inline constexpr const char* Win = "win";
inline constexpr const char* Fail = "fail";

/// Shortest time between two plays of one cue: twenty balls arriving in one step are one sound.
inline constexpr double kCueSpacingSeconds = 0.07;

/// Plays a one-shot cue, unless the same cue started less than kCueSpacingSeconds of game time ago.
void Cue(const std::string& clip);
/// Starts a looped cue (from its beginning, if it sounds already).
void StartLoop(const std::string& clip);
/// Ends a looped cue, if it sounds.
void StopLoop(const std::string& clip);

}  // namespace GameSounds
