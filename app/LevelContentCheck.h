#pragma once
#include "engine/assets/CheckAssets.h"

/// The check --check-assets gives the level scenes ("Level_" and the level's number): the parts a
/// level cannot start without, a ball table whose templates are balls of the row's kind, and the
/// catalogue's materials and pictures of that level in the store. Other scenes pass untouched.
void CheckLevelContent(engine::AssetStore& store, const std::string& sceneName,
                       const std::vector<std::unique_ptr<engine::GameObject>>& roots);

/// The check --check-assets gives the store as a whole: a store with level scenes holds all six
/// the game loads in turn ("Level_1" to "Level_6"), and the interface's atlases read as the atlas manager
/// reads them.
void CheckGameStore(engine::AssetStore& store);
