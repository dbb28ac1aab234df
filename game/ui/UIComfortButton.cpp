#include "game/ui/UIComfortButton.h"

#include "game/data/GameSounds.h"
#include "game/flow/GameFlow.h"
#include "game/ui/ComfortMgr.h"
#include "game/ui/EventTriggerListener.h"
#include "game/ui/UIConfig.h"
#include "game/ui/UIManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"

GLUESORT_REGISTER_COMPONENT(UIComfortButton, engine::Behaviour);

namespace {
constexpr float kPressScale = 0.9f;
constexpr float kPressSeconds = 0.05f;
constexpr float kFadedAlpha = 0.4f;
}  // namespace

void UIComfortButton::Reflect(engine::TypeBuilder<UIComfortButton>& b) { b.Field("_action", &UIComfortButton::_action); }

void UIComfortButton::Awake() {
    EventTriggerListener* relay = EventTriggerListener::Get(GetGameObject());
    if (!relay) return;
    // The relay is a separate component that keeps these callbacks, so they reach the button
    // through a handle.
    engine::Ref<UIComfortButton> self(this);
    relay->onClick = [self](engine::GameObject*) {
        if (UIComfortButton* button = self.Get()) button->Click();
    };
    relay->onDown = [self](engine::GameObject*) {
        if (UIComfortButton* button = self.Get()) engine::Tween::Scale(button->GetTransform(), kPressScale, kPressSeconds);
    };
    relay->onUp = [self](engine::GameObject*) {
        if (UIComfortButton* button = self.Get()) engine::Tween::Scale(button->GetTransform(), 1.0f, kPressSeconds);
    };
}

void UIComfortButton::Click() {
    GameSounds::Cue(GameSounds::Click);
    if (_action == "Restart") {
        ComfortMgr::Restart();
    } else if (_action == "Settings") {
        if (UIManager* ui = UIManager::Instance()) ui->OpenPanel(UIConfig::kComfortSheet);
    } else {
        engine::Log::Error("UIComfortButton: {} has no action named '{}'", GetGameObject()->Name(), _action);
    }
}

bool UIComfortButton::RestartAvailable() {
    GameFlow* game = GameFlow::Find();
    const GameState state = game ? game->CurGameState() : GameState::None;
    return state == GameState::LevelPlaying || state == GameState::LevelFail;
}

void UIComfortButton::Update() {
    if (_action != "Restart") return;
    engine::Image* image = GetGameObject()->GetComponent<engine::Image>();
    if (!image) return;
    engine::Color c = image->GetColor();
    // Only the alpha is replaced, so the image keeps its tint. It is set again at each update,
    // because the game state can change at any time.
    c.a = RestartAvailable() ? 1.0f : kFadedAlpha;
    image->SetColor(c);
}
