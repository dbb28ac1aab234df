#include "engine/ui/UITween.h"

#include "engine/core/Log.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {
const TweenAccessor kGroupAlpha{
    [](Object& o) { return glm::vec4(static_cast<CanvasGroup&>(o).Alpha()); },
    [](Object& o, const glm::vec4& v) { static_cast<CanvasGroup&>(o).SetAlpha(v.x); },
};
const TweenAccessor kGraphicColor{
    [](Object& o) {
        const engine::Color& c = static_cast<Graphic&>(o).GetColor();
        return glm::vec4(c.r, c.g, c.b, c.a);
    },
    [](Object& o, const glm::vec4& v) {
        static_cast<Graphic&>(o).SetColor({v.r, v.g, v.b, v.a});
    },
};
const TweenAccessor kGraphicAlpha{
    [](Object& o) { return glm::vec4(static_cast<Graphic&>(o).GetColor().a); },
    [](Object& o, const glm::vec4& v) {
        auto& g = static_cast<Graphic&>(o);
        // The colour is read afresh on every set, so red, green and blue keep whatever value they
        // have by then.
        engine::Color c = g.GetColor();
        c.a = v.x;
        g.SetColor(c);
    },
};
const TweenAccessor kAnchorPos{
    [](Object& o) { return glm::vec4(static_cast<RectTransform&>(o).AnchoredPosition(), 0, 0); },
    [](Object& o, const glm::vec4& v) {
        static_cast<RectTransform&>(o).SetAnchoredPosition({v.x, v.y});
    },
};

// A null target logs an error and yields a default-constructed Tween.
Tween Make(const char* what, Object* target, const TweenAccessor& acc, const glm::vec4& to, float duration) {
    if (!target) {
        Log::Error("{} tween without a target", what);
        return {};
    }
    return Tween::Custom(target, acc, to, duration);
}
}  // namespace

Tween UITween::Fade(CanvasGroup* g, float to, float d) { return Make("a fade", g, kGroupAlpha, glm::vec4(to), d); }
Tween UITween::Color(Graphic* g, const engine::Color& to, float d) {
    return Make("a colour", g, kGraphicColor, glm::vec4(to.r, to.g, to.b, to.a), d);
}
Tween UITween::Alpha(Graphic* g, float to, float d) { return Make("an alpha", g, kGraphicAlpha, glm::vec4(to), d); }
Tween UITween::AnchorPos(RectTransform* r, const glm::vec2& to, float d) {
    return Make("an anchored move", r, kAnchorPos, glm::vec4(to, 0, 0), d);
}

}  // namespace engine
