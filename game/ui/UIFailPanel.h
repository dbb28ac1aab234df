#pragma once
#include "game/ui/UIBase.h"

#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace engine {
class GameObject;
class Image;
class Text;
}  // namespace engine

/// The panel after a lost level: the title and a continue button that plays the same level again.
class UIFailPanel : public UIBase {
public:
    void OnInit() override;
    void OnOpen(const UIArgs& objs) override;

    /// Shows the decline button after a wait.
    engine::Routine DelayCall(float duration);

private:
    void Retry();

    engine::Ref<engine::GameObject> _activeObj;
    engine::Ref<engine::GameObject> _unActiveObj;
    engine::Ref<engine::Image> _titleImage;
    engine::Ref<engine::Text> _coninueText;
    engine::Ref<engine::Text> _noThanksText;
    engine::Ref<engine::GameObject> noThanks;
    engine::Ref<engine::GameObject> coninue;
    bool _isActive = true;
};
