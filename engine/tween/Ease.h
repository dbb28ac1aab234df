#pragma once

namespace engine {

/// Easing curves a tween can follow; each maps progress 0..1 to an eased 0..1 (back and elastic overshoot).
enum class Ease {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InSine,
    OutSine,
    InOutSine,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
};

/// The curve every tween gets when none is set.
inline constexpr Ease kDefaultEase = Ease::OutQuad;

/// The eased value of progress t (clamped to 0..1); 0 maps to exactly 0 and 1 to exactly 1.
float Evaluate(Ease ease, float t);

}  // namespace engine
