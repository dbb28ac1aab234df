#include "game/ui/UIMainPanel.h"

#include "game/data/GameDataAdapter.h"
#include "game/helpers/HelperFunc.h"
#include "game/ui/UIControlsFade.h"
#include "game/ui/UISettingSwitches.h"
#include "game/world/ContentTools.h"

#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include <string>

GLUESORT_REGISTER_COMPONENT(UIMainPanel, UIBase);

namespace {

// An empty handle is skipped, so a child absent from the template does not stop the rest of the
// panel.
void Show(const engine::Ref<engine::GameObject>& go, bool on) {
    if (engine::GameObject* g = go.Get()) g->SetActive(on);
}

void ShowImage(const engine::Ref<engine::Image>& image, bool on) {
    if (engine::Image* i = image.Get()) i->GetGameObject()->SetActive(on);
}

}  // namespace

void UIMainPanel::OnInit() {
    _activeObj = HelperFunc::FindGo(GetGameObject(), "Active");
    _switches = std::make_shared<UISettingSwitches>();
    if (engine::GameObject* active = _activeObj.Get()) {
        _switches->Find(active);
        _refIcon = HelperFunc::FindImage(active, "Icon");
        _levelText = HelperFunc::FindComponent<engine::Text>(active, "Top/Level");
        _leftImage = HelperFunc::FindImage(active, "Left");
        _rightImage = HelperFunc::FindImage(active, "Right");
        _leftCheck = HelperFunc::FindGo(active, "Left/Image");
        _rightCheck = HelperFunc::FindGo(active, "Right/Image");
        _slider = HelperFunc::FindGo(active, "Slider");
        _fillImage = HelperFunc::FindImage(active, "Slider/Fill");
        _tipObj = HelperFunc::FindGo(active, "Tip");
    }
    AddSwitchClicks(_switches);
    if (!GetComponent<UIControlsFade>()) GetGameObject()->AddComponent<UIControlsFade>();
    engine::Ref<UIMainPanel> self(this);
    auto choose = [self](BallType kind) {
        return [self, kind](engine::GameObject*) {
            if (UIMainPanel* panel = self.Get()) panel->ChooseKind(kind);
        };
    };
    if (engine::Image* left = _leftImage.Get())
        AddClickEvent(left->GetGameObject(), choose(BallType::Left), false, false, kClickAudioId);
    if (engine::Image* right = _rightImage.Get())
        AddClickEvent(right->GetGameObject(), choose(BallType::Right), false, false, kClickAudioId);
}

void UIMainPanel::OnOpen(const UIArgs& objs) {
    UIBase::OnOpen(objs);
    if (_isActive) Show(_activeObj, true);
    _switches->Fold();
    if (engine::Text* text = _levelText.Get()) text->SetText("LEVEL " + std::to_string(GameDataAdapter::RealLevel()));
    // The catalogue has every level's pictures once the game has started; before that the
    // pictures stay as they are.
    const ContentTools* content = ContentTools::Find();
    if (const auto* pictures = content ? content->GetLevelSprites(GameDataAdapter::GetLevel()) : nullptr) {
        const engine::Ref<engine::Image>* images[3] = {&_refIcon, &_leftImage, &_rightImage};
        for (size_t i = 0; i < 3 && i < pictures->size(); ++i)
            if (engine::Image* image = images[i]->Get()) image->SetSprite((*pictures)[i]);
    }
    ShowImage(_leftImage, true);
    ShowImage(_rightImage, true);
    Show(_leftCheck, true);
    Show(_rightCheck, false);
    Show(_slider, false);
    Show(_tipObj, false);
    // Every level starts with the left kind chosen.
    Tool::EventManager::TriggerEvent(UISwitchColor(BallType::Left));
    Tool::EventRegister::EventStartListening<UIShowSlider>(this);
    Tool::EventRegister::EventStartListening<UISetSliderValue>(this);
}

void UIMainPanel::OnClose() {
    UIBase::OnClose();
    Tool::EventRegister::EventStopListening<UIShowSlider>(this);
    Tool::EventRegister::EventStopListening<UISetSliderValue>(this);
}

// A panel may be destroyed while still open, so the listeners are removed here too; otherwise
// events could reach a dead object.
void UIMainPanel::OnDestroy() {
    Tool::EventRegister::EventStopListening<UIShowSlider>(this);
    Tool::EventRegister::EventStopListening<UISetSliderValue>(this);
}

void UIMainPanel::ChooseKind(BallType kind) {
    Tool::EventManager::TriggerEvent(UISwitchColor(kind));
    Show(_leftCheck, kind == BallType::Left);
    Show(_rightCheck, kind == BallType::Right);
}

// The slider and its tip take the place of the kind buttons until the next OnOpen, and the fill
// starts empty.
void UIMainPanel::OnEvent(UIShowSlider) {
    ShowImage(_leftImage, false);
    ShowImage(_rightImage, false);
    Show(_slider, true);
    Show(_tipObj, true);
    if (engine::Image* fill = _fillImage.Get()) fill->SetFillAmount(0.0f);
}

// Progress of 0.4 only sets the fill to 0.4; 1 or more also hides the slider and the tip. Lower
// progress afterwards does not show them again, which takes a new UIShowSlider.
void UIMainPanel::OnEvent(UISetSliderValue e) {
    if (e.Progress >= 1.0f) {
        Show(_slider, false);
        Show(_tipObj, false);
    }
    if (engine::Image* fill = _fillImage.Get()) fill->SetFillAmount(e.Progress);
}
