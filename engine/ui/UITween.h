#pragma once
#include "engine/core/Color.h"
#include "engine/tween/Tween.h"

#include <glm/vec2.hpp>

namespace engine {

class CanvasGroup;
class Graphic;
class RectTransform;

/// Tweens of interface values, on the same clock and with the same handles as every other tween.
class UITween {
public:
    /// A canvas group's alpha.
    static Tween Fade(CanvasGroup* group, float to, float duration);
    /// A graphic's colour (all four channels).
    static Tween Color(Graphic* graphic, const engine::Color& to, float duration);
    /// A graphic's alpha only.
    static Tween Alpha(Graphic* graphic, float to, float duration);
    /// A rect transform's anchored position.
    static Tween AnchorPos(RectTransform* rect, const glm::vec2& to, float duration);
};

}  // namespace engine
