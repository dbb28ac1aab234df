#pragma once
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace engine {

class AssetStore;
class GameObject;

/// A check of one scene's content beyond what loading it finds, given the scene's name (as scenes are
/// loaded by it) and its roots; it logs each problem at error level.
using SceneCheck =
    std::function<void(AssetStore& store, const std::string& sceneName, const std::vector<std::unique_ptr<GameObject>>& roots)>;

/// A check of the store as a whole (what must be in it), run once after the scenes; it logs each
/// problem at error level.
using StoreCheck = std::function<void(AssetStore& store)>;
/// Loads every asset, scene and template of the store at the folder or archive, prints one line per problem to
/// the stream, and returns 1 when there was any problem, 0 otherwise; 2 when the store
/// could not be opened at all (as for a missing --assets).
/// Each scene also goes through sceneCheck when one is given, and the store through storeCheck.
int CheckAssets(const std::string& assetsRoot, std::ostream& out, const SceneCheck& sceneCheck = {},
                const StoreCheck& storeCheck = {});
/// As above, printing to standard output.
int CheckAssets(const std::string& assetsRoot, const SceneCheck& sceneCheck = {}, const StoreCheck& storeCheck = {});

}  // namespace engine
