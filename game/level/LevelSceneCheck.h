#pragma once
#include <string>
#include <vector>

namespace engine {
class GameObject;
class Scene;
}  // namespace engine

/// What a level scene needs before a level can start in it: the roster with a template for every
/// row of its ball table, the bead, the region manager with one region per kind, both bottles, the
/// glue layer and the board's rotating root, and a fill template on each region.
class LevelSceneCheck {
public:
    LevelSceneCheck() = delete;

    /// The parts missing below the roots, one short phrase each, in a fixed order; empty when complete.
    static std::vector<std::string> MissingParts(const std::vector<engine::GameObject*>& roots);
    static std::vector<std::string> MissingParts(const engine::Scene& scene);
    /// One error naming the scene and everything it lacks; true when nothing is missing.
    static bool Report(const engine::Scene& scene);
};
