#pragma once
#include "engine/ui/Graphic.h"

#include <memory>

namespace engine {

class Sprite;

/// How an image covers its rectangle.
enum class ImageType { Simple, Filled };
/// Which edge a horizontal fill grows from.
enum class FillOrigin { Left, Right };

/// A sprite (or plain colour) stretched over the element's rectangle, optionally filled
/// horizontally to a fraction or kept at the sprite's aspect.
class Image : public Graphic {
public:
    const std::shared_ptr<Sprite>& GetSprite() const { return _sprite; }
    void SetSprite(std::shared_ptr<Sprite> sprite) { _sprite = std::move(sprite); }
    ImageType Type() const { return _type; }
    void SetType(ImageType t) { _type = t; }
    /// Share of the width shown by a filled image, clamped to 0..1.
    float FillAmount() const { return _fillAmount; }
    void SetFillAmount(float amount);
    FillOrigin GetFillOrigin() const { return _fillOrigin; }
    void SetFillOrigin(FillOrigin o) { _fillOrigin = o; }
    /// Letterboxes the sprite inside the rectangle at its own aspect.
    bool PreserveAspect() const { return _preserveAspect; }
    void SetPreserveAspect(bool on) { _preserveAspect = on; }
    /// Sizes the element to the sprite's pixel size (at 100 pixels per unit); nothing without a sprite.
    void SetNativeSize();

    void Populate(UIMesh& mesh, float alpha) override;
    static void Reflect(TypeBuilder<Image>& b);

private:
    std::shared_ptr<Sprite> _sprite;
    ImageType _type = ImageType::Simple;
    float _fillAmount = 1.0f;
    FillOrigin _fillOrigin = FillOrigin::Left;
    bool _preserveAspect = false;
};

}  // namespace engine
