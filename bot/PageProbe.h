#pragma once
// What the browser tests read of a running game, as one JSON text: the page exports it to
// JavaScript, and nothing in the game calls it.
#include <string>

namespace bot {

/// {"state":"LevelPlaying","level":2,"held":5,"gameTime":12.3,"frames":600,"panel":"UIMainPanel",
///  "levelText":"LEVEL 2","screen":[540,960],"startAt":[270,300]}: the game's state, the counted
/// level, the balls the bead holds or pulls in, the scaled game clock, the frame count, the open
/// panel and the level label it shows, the screen's size in pixels and where a press starts the
/// level (pixels from the bottom left; null while the start panel is closed). Safe to ask at any
/// time: before the engine runs it is {"state":"None","ready":false}, and the level is null until
/// the game's controller has loaded the player data.
std::string PageState();

}  // namespace bot
