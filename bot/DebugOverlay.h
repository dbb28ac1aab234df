#pragma once
#include "bot/SceneReader.h"

#include "engine/core/Object.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace bot {

/// Figures over the game for whoever is looking into it (F3 in the window): frames per second,
/// frame CPU time, physics bodies awake and asleep, the game state, and the balls of each kind on
/// their region against the goal. An interface of its own on top of the game's, which takes no
/// presses and survives scene loads.
class DebugOverlay {
public:
    DebugOverlay() = default;
    ~DebugOverlay();
    DebugOverlay(const DebugOverlay&) = delete;
    DebugOverlay& operator=(const DebugOverlay&) = delete;

    /// Shows or hides the figures (made on first show).
    void Toggle();
    void SetShown(bool shown);
    bool Shown() const { return _shown; }
    /// After each frame: takes the frame's length and CPU time and refreshes the figures when shown.
    void AfterFrame(double frameSeconds, double frameCpuSeconds);
    /// The text shown now (empty while hidden).
    const std::string& Figures() const { return _figures; }

private:
    void Make();

    bool _shown = false;
    engine::Ref<engine::GameObject> _root;
    engine::Ref<engine::Text> _text;
    SceneReader _scene;
    double _smoothedFrame = 0.0, _smoothedCpu = 0.0;
    double _sinceRefresh = 1e9;
    std::string _figures;
};

}  // namespace bot
