#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "game/flow/GameTypes.h"

#include <array>

namespace engine {
class Image;
class Text;
}  // namespace engine

/// The level panel's meter: for each kind, the share of its balls that the last win test found
/// on the kind's own region, against the share that wins. It reads the roster's last test and
/// counts nothing itself, so it can never disagree with the win.
class UIProgressMeter : public engine::Behaviour {
public:
    /// The share shown for a kind (0 to 1 and beyond), as of the last win test.
    float Shown(BallType kind) const { return _shown[Index(kind)]; }
    /// The label shown for a kind, "35% / 40%".
    static std::string Label(float share);

protected:
    void Awake() override;
    void OnEnable() override;
    void LateUpdate() override;

private:
    static size_t Index(BallType kind) { return kind == BallType::Right ? 1 : 0; }
    void Show(size_t row, float share);
    void ShowKindPictures();

    std::array<engine::Ref<engine::Image>, 2> _icons;
    std::array<engine::Ref<engine::Image>, 2> _fills;
    std::array<engine::Ref<engine::Text>, 2> _texts;
    std::array<float, 2> _shown{-1.0f, -1.0f};
};
