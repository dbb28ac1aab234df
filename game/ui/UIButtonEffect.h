#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/tween/Tween.h"

#include <memory>

namespace engine {
class GameObject;
class Image;
class Material;
}  // namespace engine

/// A looping highlight on a button: a light band sweeps across its image (the "Flowlight"
/// material), then the button pulses with an optional white flash over it. One pass lasts 2.4 s.
class UIButtonEffect : public engine::Behaviour {
public:
    /// Whether Initi makes the white flash overlay.
    bool IsNeedMask = true;

    /// (Re)starts the highlight loop from its beginning.
    void Initi();

    /// The overlay made by Initi, or null.
    engine::GameObject* Mask() const { return _mask.Get(); }
    /// The shared flow-light material, once loaded.
    static const std::shared_ptr<engine::Material>& FlowlightMat() { return _flowlightMat; }

protected:
    void OnDestroy() override;

private:
    void SetMaskAlpha(float a);
    void SetButtonScale(float s);

    inline static std::shared_ptr<engine::Material> _flowlightMat;
    engine::Ref<engine::GameObject> _mask;
    engine::Ref<engine::Image> _image;
    engine::Ref<engine::Image> _maskImage;
    engine::Sequence _sequence;
};
