#pragma once
#include "game/ui/UIBase.h"

#include "engine/core/Object.h"
#include "engine/core/Routine.h"

#include <string>

namespace engine {
class GameObject;
class Image;
class Text;
}  // namespace engine
class BallMgr;

/// The panel after a lost level: the title, why the level was lost, and a continue button, labelled
/// as a retry, that plays the same level again.
class UIFailPanel : public UIBase {
public:
    void OnInit() override;
    void OnOpen(const UIArgs& objs) override;

    /// The continue button's label.
    inline static const std::string RetryLabel = "Try again";
    /// Why the roster lost the level: the kind of which half the balls fell off, when it can tell.
    static std::string LossReason(const BallMgr* roster);

    /// Shows the decline button after a wait.
    engine::Routine DelayCall(float duration);

private:
    void Retry();

    engine::Ref<engine::GameObject> _activeObj;
    engine::Ref<engine::GameObject> _unActiveObj;
    engine::Ref<engine::Image> _titleImage;
    engine::Ref<engine::Text> _coninueText;
    engine::Ref<engine::Text> _noThanksText;
    engine::Ref<engine::Text> _reasonText;
    engine::Ref<engine::GameObject> noThanks;
    engine::Ref<engine::GameObject> coninue;
    bool _isActive = true;
};
