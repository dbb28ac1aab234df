#pragma once
// What the autoplayer sees of the game: the state, the panels' buttons on the screen, the balls,
// the bead and the regions. Everything here only reads; nothing is made, moved or switched.
#include "game/flow/GameTypes.h"

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <optional>
#include <string_view>
#include <vector>

class Ball;
class BallMgr;
class Bead;
class GameMgr;
class Region;
class RegionMgr;
class UIBase;

namespace bot {

/// A region's floor as the eye measures it: a box in the region object's own space.
struct RegionArea {
    BallType kind = BallType::Left;
    engine::Ref<engine::GameObject> object;
    glm::vec3 center{0.0f};    // local
    glm::vec3 halfSize{0.0f};  // local
    /// True when a world point lies over the region's floor.
    bool Covers(const glm::vec3& world) const;
    /// The middle of the floor in world space.
    glm::vec3 WorldCenter() const;
};

/// Something standing on the board that dropped balls would bounce off: a box in its object's space.
struct Obstacle {
    engine::Ref<engine::GameObject> object;
    glm::vec3 center{0.0f};
    glm::vec3 halfSize{0.0f};
    /// Distance from a world point to the box, across the floor.
    float DistanceTo(const glm::vec3& world) const;
};

/// Counts of one kind: on its own region, still on the board, and the level's nominal count.
struct KindCount {
    BallType kind = BallType::Left;
    int onRegion = 0;
    int inPlay = 0;
    int nominal = 0;
    float Share() const { return nominal > 0 ? static_cast<float>(onRegion) / static_cast<float>(nominal) : 1.0f; }
};

/// Finds the live managers without ever making one (their own lookups would, before a level is loaded).
class SceneReader {
public:
    GameMgr* Game();
    BallMgr* Roster();
    Bead* Collector();
    RegionMgr* Regions();

    /// The game's state; None before the controller runs.
    GameState State();
    /// The loaded panel when its object is active, else null.
    UIBase* OpenPanel(std::string_view name);
    /// A screen point where a press lands on `element` (the element or one of its children is the
    /// topmost interface element there); null while it is hidden, covered or off the screen.
    static std::optional<glm::vec2> PressPoint(const engine::GameObject* element);
    /// The element below a panel by path ("Active/Continue"), or null.
    static engine::GameObject* Child(const UIBase* panel, std::string_view path);
    /// True when no interface element takes a press at the point.
    static bool IsFree(const glm::vec2& screen);

    /// The regions of the level.
    std::vector<RegionArea> Areas();
    /// Box colliders of the level on the board's layer that rise above the floor at that height.
    std::vector<Obstacle> Obstacles(float floor);
    /// Balls of each kind of the level's table, counted by where they lie.
    std::vector<KindCount> Counts(const std::vector<RegionArea>& areas);

private:
    engine::Ref<GameMgr> _game;
    engine::Ref<BallMgr> _roster;
    engine::Ref<Bead> _bead;
    engine::Ref<RegionMgr> _regions;
};

/// The region of a kind among the areas, or null.
const RegionArea* AreaOf(const std::vector<RegionArea>& areas, BallType kind);

}  // namespace bot
