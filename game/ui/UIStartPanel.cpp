#include "game/ui/UIStartPanel.h"

#include "game/data/GameDataAdapter.h"
#include "game/flow/GameFlow.h"
#include "game/helpers/HelperFunc.h"
#include "game/ui/UIConfig.h"
#include "game/ui/UIManager.h"
#include "game/ui/UISettingSwitches.h"

#include "engine/assets/AssetStore.h"
#include "engine/assets/Texture.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include <string>

GLUESORT_REGISTER_COMPONENT(UIStartPanel, UIBase);

void UIStartPanel::OnInit() {
    UIBase::OnInit();
    _active = HelperFunc::FindGo(GetGameObject(), "Active");
    _unActive = HelperFunc::FindGo(GetGameObject(), "UnActive");
    engine::GameObject* active = _active.Get();
    _switches = std::make_shared<UISettingSwitches>();
    if (active) {
        _activeStart = HelperFunc::FindGo(active, "StartBg");
        _startImage = HelperFunc::FindImage(active, "StartBg");
        _coinText = HelperFunc::FindComponent<engine::Text>(active, "TopRight/Number");
        _levelText = HelperFunc::FindComponent<engine::Text>(active, "Top/Level");
        _switches->Find(active);
    }

    // The language suffix is "en" whatever the language.
    const std::string startPath = "UI/start_en";
    std::shared_ptr<engine::Sprite> sprite;
    if (engine::AssetStore* store = engine::AssetStore::Current()) sprite = store->Load<engine::Sprite>(startPath);
    if (!sprite) engine::Log::Error("UIStartPanel: no sprite {}", startPath);
    if (engine::Image* image = _startImage.Get()) {
        image->SetSprite(sprite);
        image->SetNativeSize();
    }

    engine::Ref<UIStartPanel> self(this);
    // Play takes the press itself, not the click: the level starts as the finger lands.
    AddPointDownEvent(active, [self](engine::GameObject*) {
        if (UIStartPanel* panel = self.Get()) panel->Play();
    });
    AddClickEvent(
        _unActive.Get(),
        [self](engine::GameObject*) {
            if (UIStartPanel* panel = self.Get()) panel->OnClose();
        },
        false, false, kClickAudioId);
    AddSwitchClicks(_switches);
    _switches->Fold();
}

void UIStartPanel::OnOpen(const UIArgs& objs) {
    UIBase::OnOpen(objs);
    if (engine::GameObject* go = _active.Get()) go->SetActive(_isActive);
    if (engine::GameObject* go = _unActive.Get()) go->SetActive(!_isActive);
    // The number of the level about to be played, as the player counts it.
    if (engine::Text* text = _levelText.Get()) text->SetText("LEVEL " + std::to_string(GameDataAdapter::RealLevel()));
}

void UIStartPanel::Play() {
    // A press that lands while the panel is already closing must not start the level twice.
    if (!GetGameObject()->ActiveSelf()) return;
    OnClose();
    if (UIManager* mgr = UIManager::Instance()) mgr->OpenPanel(UIConfig::kMainPanel, {});
    if (GameFlow* game = GameFlow::Find()) game->ChangeState(GameState::LevelPlaying);
}
