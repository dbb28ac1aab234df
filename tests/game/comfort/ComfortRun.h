#pragma once
// A headless run of the real game from its first scene, with the comfort options set in its
// data folder beforehand, and helpers that play it as a finger would.
#include "game/level/LevelRun.h"

#include "data/ComfortSettings.h"

#include <map>
#include <optional>
#include <string>

namespace comfort {

using level::StoreRoot;

/// Switches stored before the game starts (the comfort keys, the player's level, ...).
using StoredInts = std::map<std::string, int>;

class ComfortRun : public level::LevelRun {
public:
    /// With a screen given, the run draws (offscreen) on a screen of that many pixels, as the
    /// program does when it takes pictures; Drawing() says whether a GL context could be had.
    explicit ComfortRun(const StoredInts& stored = {}, const std::string& dataDir = {},
                        std::optional<glm::ivec2> screen = std::nullopt)
        : LevelRun(level::RunSetup{stored, dataDir, StoreRoot(), screen, screen.has_value()}) {}

    /// The level's roster, without making one between levels.
    BallMgr* LevelRoster() {
        for (BallMgr* r : engine::FindObjectsOfType<BallMgr>())
            if (r->GetGameObject()->GetScene() && r->GetGameObject()->GetScene()->Name().rfind("Level_", 0) == 0) return r;
        return nullptr;
    }
    /// Taps a panel's comfort button and waits for the sheet (its template loads at a later frame).
    bool OpenSheetFrom(const char* panel) {
        TapPanel(panel, "Active/Comfort");
        return RunUntil([this] { return PanelOpen("UIComfortSheet"); }, 1.0);
    }
};

}  // namespace comfort
