#pragma once
#include "bot/SceneReader.h"

#include "engine/input/Input.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace bot {

/// How the autoplayer plays: to win, or carelessly, dropping balls off the board until it loses.
enum class AutoplayMode { Win, Careless };

/// One level as the autoplayer played it.
struct LevelOutcome {
    int realLevel = 0;   // the level number the panels showed
    int sceneLevel = 0;  // the scene of the cycle, Level_1 to Level_6
    bool won = false;
    double seconds = 0.0;  // game time from the start panel to the press on the result panel
};

/// Plays the game as a person would, through pointer input only: it taps the start panel, drags
/// the bead over balls of the chosen kind, carries them over their region and lets go, taps the
/// level panel's kind buttons, holds the finger down to pour the glue and taps continue. It looks
/// at the scene to decide where to go. After each frame, Tick pushes the input for the next one.
class Autoplayer {
public:
    using PointerSink = std::function<void(const engine::PointerInput&)>;

    struct Settings {
        AutoplayMode mode = AutoplayMode::Win;
        int levels = 0;             // levels to play; 0 goes on for ever
        double levelBudget = 90.0;  // game seconds a level may take before the player gives up
        double startBudget = 30.0;  // game seconds to wait for a level's start panel
    };

    Autoplayer(Settings settings, PointerSink sink);

    /// Looks at the scene after a frame (`now` is game time) and pushes the input for the next one.
    void Tick(double now);

    /// Played the levels asked for, or gave up.
    bool Finished() const { return _finished; }
    /// Gave up: a level could not be finished within its budget (Problem says which and how far).
    bool GaveUp() const { return !_problem.empty(); }
    const std::string& Problem() const { return _problem; }
    const std::vector<LevelOutcome>& Outcomes() const { return _outcomes; }
    /// Called as each level ends (after the press on its result panel).
    std::function<void(const LevelOutcome&)> OnLevelEnd;

private:
    enum class Hand { Free, Collecting, Carrying, Settling, Pouring };

    void Playing(double now);
    void PlayToWin(double now);
    void PlayCarelessly(double now);
    /// True when the bead collects the kind; else taps its button on the level panel.
    bool Holds(BallType kind, double now);
    void Chase(const Ball* target, double now);
    /// The next place over the region to let a load go: the spots take turns along its long side.
    glm::vec3 DropSpot(const RegionArea* home);
    void StartCollecting(BallType kind);
    void Drag(const glm::vec3& target);
    void Learn();
    bool Tap(const engine::GameObject* element);
    bool PressFree(const glm::vec2& near);
    void Release();
    void EndLevel(bool won);
    void GiveUp(const std::string& why);
    std::string Progress();
    glm::vec3 BeadPosition();
    const Ball* NearestTarget(BallType kind, const RegionArea* home, bool anywhere);

    void Push(engine::PointerAction action, const glm::vec2& at);

    Settings _settings;
    PointerSink _sink;
    SceneReader _scene;

    // The level in hand.
    bool _inLevel = false;
    double _lastLevelEnded = 0.0;  // game time of the press that ended the last level
    double _levelBegan = 0.0;
    int _realLevel = 0;
    int _sceneLevel = 0;
    bool _resultPressed = false;
    bool _resultWon = false;
    double _resultAt = 0.0;

    // The finger.
    bool _down = false;
    bool _releaseNext = false;
    glm::vec2 _finger{0.0f};
    glm::vec2 _pushedFrom{0.0f};
    glm::vec3 _beadBefore{0.0f};
    bool _learnNext = false;
    glm::vec2 _gain{100.0f, 100.0f};  // pixels of finger per unit of bead travel, learnt while dragging
    bool _gainLearnt[2] = {false, false};

    // The plan.
    Hand _hand = Hand::Free;
    BallType _kind = BallType::Left;
    double _waitUntil = 0.0;
    double _switchAsked = -1.0;
    std::set<const void*> _unreachable;
    const void* _chasing = nullptr;
    double _chasingSince = 0.0;
    glm::vec3 _lastBead{0.0f};
    int _stillFrames = 0;
    glm::vec3 _spot{0.0f};

    std::vector<LevelOutcome> _outcomes;
    std::string _problem;
    bool _finished = false;
};

/// Reads "win" or "careless".
bool ParseAutoplayMode(const std::string& text, AutoplayMode& mode);

}  // namespace bot
