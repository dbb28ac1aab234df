#include "game/ui/UIFailPanel.h"

#include "game/flow/GameFlow.h"
#include "game/helpers/HelperFunc.h"
#include "game/ui/UIResultTitle.h"

#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

GLUESORT_REGISTER_COMPONENT(UIFailPanel, UIBase);

void UIFailPanel::OnInit() {
    _activeObj = HelperFunc::FindGo(GetGameObject(), "Active");
    _unActiveObj = HelperFunc::FindGo(GetGameObject(), "UnActive");
    if (engine::GameObject* active = _activeObj.Get()) {
        _titleImage = HelperFunc::FindImage(active, "Title");
        _noThanksText = HelperFunc::FindComponent<engine::Text>(active, "NoThanks");
        _coninueText = HelperFunc::FindComponent<engine::Text>(active, "Continue/Text");
        coninue = HelperFunc::FindGo(active, "Continue");
    }
    SetResultTitle(_titleImage.Get(), "UI/failure_en");
    if (engine::Text* label = _noThanksText.Get()) {
        label->SetText("No,Thanks");
        noThanks = label->GetGameObject();
    }
    if (engine::Text* label = _coninueText.Get()) label->SetText("Continue");
    if (engine::GameObject* button = coninue.Get()) button->SetActive(false);
    if (engine::GameObject* button = noThanks.Get()) button->SetActive(false);

    engine::Ref<UIFailPanel> self(this);
    auto close = [self](engine::GameObject*) {
        if (UIFailPanel* panel = self.Get()) panel->OnClose();
    };
    AddClickEvent(
        coninue.Get(),
        [self](engine::GameObject*) {
            if (UIFailPanel* panel = self.Get()) panel->Retry();
        },
        true, false, kClickAudioId);
    AddClickEvent(_unActiveObj.Get(), close, false, false, kClickAudioId);
    AddClickEvent(noThanks.Get(), close, true, false, kClickAudioId);
}

void UIFailPanel::OnOpen(const UIArgs& objs) {
    UIBase::OnOpen(objs);
    if (engine::GameObject* go = _activeObj.Get()) go->SetActive(_isActive);
    if (engine::GameObject* go = _unActiveObj.Get()) go->SetActive(!_isActive);
    if (engine::GameObject* button = coninue.Get()) button->SetActive(true);
    if (engine::GameObject* button = noThanks.Get()) button->SetActive(false);
}

engine::Routine UIFailPanel::DelayCall(float duration) {
    co_await engine::WaitForSeconds{duration};
    if (engine::GameObject* button = noThanks.Get()) button->SetActive(true);
}

void UIFailPanel::Retry() {
    if (!GetGameObject()->ActiveSelf()) return;
    OnClose();
    if (GameFlow* game = GameFlow::Find()) game->ChangeState(GameState::LevelStart);
}
