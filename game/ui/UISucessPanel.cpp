#include "game/ui/UISucessPanel.h"

#include "game/data/GameDataAdapter.h"
#include "game/flow/GameFlow.h"
#include "game/helpers/HelperFunc.h"
#include "game/ui/UIManager.h"
#include "game/ui/UIResultTitle.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/Camera.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIUtility.h"

GLUESORT_REGISTER_COMPONENT(UISucessPanel, UIBase);

void UISucessPanel::OnInit() {
    UIBase::OnInit();
    _active = HelperFunc::FindGo(GetGameObject(), "Active");
    _unActive = HelperFunc::FindGo(GetGameObject(), "UnActive");
    if (engine::GameObject* active = _active.Get()) {
        _titleImage = HelperFunc::FindImage(active, "Title");
        _coninueText = HelperFunc::FindComponent<engine::Text>(active, "Continue/Text");
        coninue = HelperFunc::FindGo(active, "Continue");
    }
    // The language suffix is "en" whatever the language.
    SetResultTitle(_titleImage.Get(), "UI/completed_en");
    if (engine::Text* label = _coninueText.Get()) label->SetText("Continue");
    if (engine::GameObject* button = coninue.Get()) button->SetActive(false);

    engine::Ref<UISucessPanel> self(this);
    AddClickEvent(
        coninue.Get(),
        [self](engine::GameObject*) {
            if (UISucessPanel* panel = self.Get()) panel->NextLevel();
        },
        true, false, kClickAudioId);
    AddClickEvent(
        _unActive.Get(),
        [self](engine::GameObject*) {
            if (UISucessPanel* panel = self.Get()) panel->OnClose();
        },
        true, false, kClickAudioId);
}

void UISucessPanel::OnOpen(const UIArgs& objs) {
    UIBase::OnOpen(objs);
    if (engine::GameObject* button = coninue.Get()) button->SetActive(true);
    if (engine::GameObject* go = _active.Get()) go->SetActive(_isActive);
    if (engine::GameObject* go = _unActive.Get()) go->SetActive(!_isActive);
    if (GameFlow* game = GameFlow::Find()) SetPos(game->Bottom());
}

void UISucessPanel::SetPos(const engine::Transform* refTransform) {
    engine::GameObject* button = coninue.Get();
    const engine::Camera* mainCamera = engine::Camera::Main();
    UIManager* mgr = UIManager::Instance();
    auto* rect = dynamic_cast<engine::RectTransform*>(GetTransform());
    // Without the anchor or a camera the button keeps the place its template gives it.
    if (!button || !refTransform || !mainCamera || !mgr || !rect) return;
    // The anchor is seen by the main camera and the button by the interface camera, so the
    // position goes through screen pixels: world to pixel with the first, then pixel to a point on
    // this panel's plane with the second.
    const glm::vec3 screen = mainCamera->WorldToScreenPoint(refTransform->Position());
    glm::vec3 world(0.0f);
    engine::ui::ScreenToWorldOnRect(*rect, {screen.x, screen.y}, mgr->UICamera(), world);
    button->GetTransform()->SetPosition(world);
}

void UISucessPanel::NextLevel() {
    // Only an open panel advances: a second click of the same release would skip a level.
    if (!GetGameObject()->ActiveSelf()) return;
    GameDataAdapter::UpgradeLevel();
    OnClose();
    if (GameFlow* game = GameFlow::Find()) game->ChangeState(GameState::LevelStart);
}
