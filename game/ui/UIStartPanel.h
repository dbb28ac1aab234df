#pragma once
#include "game/ui/UIBase.h"

#include "engine/core/Object.h"

#include <memory>

namespace engine {
class GameObject;
class Image;
class Text;
}  // namespace engine
struct UISettingSwitches;

/// The panel of every level start: the start picture, the level number and the settings button
/// with the sound and vibration switches. A press anywhere else starts the level.
class UIStartPanel : public UIBase {
public:
    void OnInit() override;
    void OnOpen(const UIArgs& objs) override;

    /// The settings button and the switches (whether unfolded, and their pictures).
    const UISettingSwitches& Switches() const { return *_switches; }

private:
    void Play();

    engine::Ref<engine::GameObject> _active;
    engine::Ref<engine::GameObject> _unActive;
    std::shared_ptr<UISettingSwitches> _switches;
    engine::Ref<engine::GameObject> _activeStart;
    engine::Ref<engine::Text> _coinText;
    engine::Ref<engine::Image> _startImage;
    engine::Ref<engine::Text> _levelText;
    bool _isActive = true;
};
