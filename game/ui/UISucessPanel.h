#pragma once
#include "game/ui/UIBase.h"

#include "engine/core/Object.h"

namespace engine {
class GameObject;
class Image;
class Text;
class Transform;
}  // namespace engine

/// The panel after a won level: the title and a continue button that stands over the board's
/// bottom anchor; continue raises the stored level and starts the next level.
class UISucessPanel : public UIBase {
public:
    void OnInit() override;
    void OnOpen(const UIArgs& objs) override;

    /// Puts the continue button where the reference point is seen on the screen.
    void SetPos(const engine::Transform* refTransform);

private:
    void NextLevel();

    engine::Ref<engine::GameObject> _active;
    engine::Ref<engine::GameObject> _unActive;
    engine::Ref<engine::Text> _coninueText;
    engine::Ref<engine::Image> _titleImage;
    engine::Ref<engine::GameObject> coninue;
    bool _isActive = true;
};
