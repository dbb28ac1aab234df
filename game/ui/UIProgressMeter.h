#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Color.h"
#include "engine/core/Object.h"
#include "game/flow/GameTypes.h"

#include <array>

namespace engine {
class GameObject;
class Image;
class Text;
}  // namespace engine

/// The level panel's meter: for each kind, the share of its balls that the last win test found
/// on the kind's own region, against the share that wins, and a tick once the kind has reached it.
/// It reads the roster's last test and counts nothing itself, so it can never disagree with the win.
class UIProgressMeter : public engine::Behaviour {
public:
    /// The share shown for a kind (0 to 1), as of the last win test.
    float Shown(BallType kind) const { return _shown[Index(kind)]; }
    /// Whether a kind is shown as having reached the goal, as of the last win test.
    bool ShownAtGoal(BallType kind) const { return _atGoal[Index(kind)]; }
    /// The share of the win test as the meter shows it: at most 1. The roster spawns one ball more
    /// than the nominal count the win test divides by, so every ball home reads above 1.
    static float Capped(float share);
    /// Whether the win test lets the share pass (a kind with no nominal count always does).
    static bool AtGoal(float share);
    /// The label shown for a kind, "35% / 40%".
    static std::string Label(float share);

protected:
    void Awake() override;
    void OnEnable() override;
    void LateUpdate() override;

private:
    static size_t Index(BallType kind) { return kind == BallType::Right ? 1 : 0; }
    void Show(size_t row, float share);
    void ShowGoal(size_t row, bool reached);
    void ShowKindPictures();

    std::array<engine::Ref<engine::Image>, 2> _icons;
    std::array<engine::Ref<engine::Image>, 2> _fills;
    std::array<engine::Ref<engine::Text>, 2> _texts;
    std::array<engine::Ref<engine::GameObject>, 2> _ticks;
    std::array<float, 2> _shown{-1.0f, -1.0f};
    std::array<bool, 2> _atGoal{false, false};
    // The template's colours, given back while a kind is below the goal.
    std::array<engine::Color, 2> _fillColors{};
    std::array<engine::Color, 2> _textColors{};
};
