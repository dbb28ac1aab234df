#include "game/ui/UIFailPanel.h"

#include "game/flow/GameFlow.h"
#include "game/helpers/HelperFunc.h"
#include "game/play/BallMgr.h"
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
        _reasonText = HelperFunc::FindComponent<engine::Text>(active, "Reason");
        coninue = HelperFunc::FindGo(active, "Continue");
    }
    SetResultTitle(_titleImage.Get(), "UI/failure_en");
    if (engine::Text* label = _noThanksText.Get()) {
        label->SetText("No,Thanks");
        noThanks = label->GetGameObject();
    }
    // The same word as the success panel's would promise the next level; this one plays this level again.
    if (engine::Text* label = _coninueText.Get()) label->SetText(RetryLabel);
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
    // Only finds: between levels there is no roster, and asking for one would make one.
    if (engine::Text* reason = _reasonText.Get()) reason->SetText(LossReason(engine::FindObjectOfType<BallMgr>()));
}

std::string UIFailPanel::LossReason(const BallMgr* roster) {
    // The roster's fail rule: a kind whose balls still in play are down to half of those spawned.
    const char* kind = nullptr;
    int kinds = 0;
    if (roster)
        for (const BallDataItem& row : roster->BallDataItems()) {
            const int spawned = roster->OriginCount(row.BallType);
            if (spawned <= 0 || roster->CurPlaneCount(row.BallType) > static_cast<int>(static_cast<float>(spawned) * 0.5f))
                continue;
            // Every level marks its kinds by pattern as well as by colour: Left striped, Right dotted.
            kind = row.BallType == BallType::Right ? "dotted" : "striped";
            ++kinds;
        }
    if (kinds != 1) return "Too many balls\nfell off the board";
    return std::string("Too many ") + kind + " balls\nfell off the board";
}

engine::Routine UIFailPanel::DelayCall(float duration) {
    co_await engine::WaitForSeconds{duration};
    // The button is looked up after the wait, since it may have been destroyed meanwhile.
    if (engine::GameObject* button = noThanks.Get()) button->SetActive(true);
}

void UIFailPanel::Retry() {
    if (!GetGameObject()->ActiveSelf()) return;
    OnClose();
    if (GameFlow* game = GameFlow::Find()) game->ChangeState(GameState::LevelStart);
}
