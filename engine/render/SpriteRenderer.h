#pragma once
#include "engine/core/Color.h"
#include "engine/render/Renderer.h"
#include "engine/render/SwapList.h"

#include <memory>
#include <vector>

namespace engine {

class Sprite;

/// Draws a sprite as a quad in the object's xy plane, sized by the sprite's pixels per unit and
/// tinted by a colour; it blends with what lies behind and is ordered by its sorting order.
class SpriteRenderer : public Renderer {
public:
    ~SpriteRenderer() override;
    /// Every sprite renderer enabled on an active object.
    static const std::vector<SpriteRenderer*>& All();

    const std::shared_ptr<Sprite>& GetSprite() const { return _sprite; }
    void SetSprite(std::shared_ptr<Sprite> sprite) { _sprite = std::move(sprite); }
    /// Tint multiplied with the sprite (white by default).
    const Color& GetColor() const { return _color; }
    void SetColor(const Color& c) { _color = c; }
    /// Mirrors the picture along x or y.
    bool FlipX() const { return _flipX; }
    void SetFlipX(bool on) { _flipX = on; }
    bool FlipY() const { return _flipY; }
    void SetFlipY(bool on) { _flipY = on; }

    /// The fields scene and template files set (besides the renderer's own).
    static void Reflect(TypeBuilder<SpriteRenderer>& b);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class detail::SwapList<SpriteRenderer>;
    std::shared_ptr<Sprite> _sprite;
    Color _color;
    bool _flipX = false;
    bool _flipY = false;
    int _listIndex = -1;
};

}  // namespace engine
