#include "game/ui/UIControlsFade.h"

#include "game/flow/GameFlow.h"
#include "game/ui/ComfortMgr.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/CanvasGroup.h"

#include <algorithm>
#include <string_view>

GLUESORT_REGISTER_COMPONENT(UIControlsFade, engine::Behaviour);

bool UIControlsFade::InShow(GameState state) {
    return state == GameState::None || state == GameState::Freez || state == GameState::Show || state == GameState::Rotate;
}

void UIControlsFade::Awake() {
    engine::Transform* active = GetTransform()->Find("Active");
    if (!active) return;
    for (int i = 0; i < active->ChildCount(); ++i) {
        engine::GameObject* control = active->GetChild(i)->GetGameObject();
        const std::string_view name = control->Name();
        if (name == "Slider" || name == "Tip") continue;
        engine::CanvasGroup* group = control->GetComponent<engine::CanvasGroup>();
        if (!group) group = control->AddComponent<engine::CanvasGroup>();
        _groups.emplace_back(group);
    }
}

void UIControlsFade::LateUpdate() {
    GameFlow* game = GameFlow::Find();
    Apply(game && InShow(game->CurGameState()));
}

void UIControlsFade::Apply(bool inShow) {
    const float step = engine::Time::UnscaledDeltaTime() / FadeSeconds;
    _alpha = std::clamp(_alpha + (inShow ? -step : step), 0.0f, 1.0f);
    for (const auto& handle : _groups)
        if (engine::CanvasGroup* group = handle.Get()) {
            group->SetAlpha(_alpha);
            // Out of reach at once when the show starts, and in reach again as soon as play does.
            group->SetBlocksRaycasts(!inShow);
        }
}
