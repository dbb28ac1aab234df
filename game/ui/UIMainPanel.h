#pragma once
#include "game/flow/EventManager.h"
#include "game/flow/GameEvents.h"
#include "game/ui/UIBase.h"

#include "engine/core/Object.h"

#include <memory>

namespace engine {
class GameObject;
class Image;
class Text;
}  // namespace engine
struct UISettingSwitches;

/// The panel of the level in play: the level number, the level's reference picture, the two kind
/// buttons that choose what the bead collects, the settings switches, and at the end of a won level
/// the glue slider in place of the kind buttons.
class UIMainPanel : public UIBase, public Tool::IEventListener<UIShowSlider>, public Tool::IEventListener<UISetSliderValue> {
public:
    void OnInit() override;
    void OnOpen(const UIArgs& objs) override;
    void OnClose() override;

    void OnEvent(UIShowSlider e) override;
    void OnEvent(UISetSliderValue e) override;

    const UISettingSwitches& Switches() const { return *_switches; }

protected:
    void OnDestroy() override;

private:
    void ChooseKind(BallType kind);

    engine::Ref<engine::GameObject> _activeObj;
    std::shared_ptr<UISettingSwitches> _switches;
    engine::Ref<engine::Image> _refIcon;
    engine::Ref<engine::Text> _levelText;
    engine::Ref<engine::Image> _leftImage;
    engine::Ref<engine::Image> _rightImage;
    engine::Ref<engine::GameObject> _leftCheck;
    engine::Ref<engine::GameObject> _rightCheck;
    engine::Ref<engine::GameObject> _slider;
    engine::Ref<engine::Image> _fillImage;
    engine::Ref<engine::GameObject> _tipObj;
    bool _isActive = true;
};
