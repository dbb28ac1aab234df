#include "game/ui/UIProgressMeter.h"

#include "game/data/GameDataAdapter.h"
#include "game/flow/GameFlow.h"
#include "game/helpers/HelperFunc.h"
#include "game/play/BallMgr.h"
#include "game/ui/ComfortMgr.h"
#include "game/world/ContentTools.h"

#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>
#include <string>

GLUESORT_REGISTER_COMPONENT(UIProgressMeter, engine::Behaviour);

namespace {
const char* const kRows[2] = {"Left", "Right"};
}

void UIProgressMeter::Awake() {
    for (size_t i = 0; i < 2; ++i) {
        const std::string row = kRows[i];
        _icons[i] = HelperFunc::FindImage(GetGameObject(), row + "/Icon");
        _fills[i] = HelperFunc::FindImage(GetGameObject(), row + "/Track/Fill");
        _texts[i] = HelperFunc::FindComponent<engine::Text>(GetGameObject(), row + "/Value");
    }
}

void UIProgressMeter::OnEnable() {
    ShowKindPictures();
    _shown = {-1.0f, -1.0f};
    LateUpdate();
}

std::string UIProgressMeter::Label(float share) {
    const long percent = std::lround(std::max(share, 0.0f) * 100.0f);
    const long goal = std::lround(BallMgr::CompletePercent * 100.0f);
    return std::to_string(percent) + "% / " + std::to_string(goal) + "%";
}

void UIProgressMeter::Show(size_t row, float share) {
    if (share == _shown[row]) return;
    _shown[row] = share;
    if (engine::Image* fill = _fills[row].Get()) fill->SetFillAmount(std::clamp(share / BallMgr::CompletePercent, 0.0f, 1.0f));
    if (engine::Text* text = _texts[row].Get()) text->SetText(Label(share));
}

// After every Update, so that a win test run this frame is shown this frame.
void UIProgressMeter::LateUpdate() {
    // Only while a level is on the board; between levels the meter reads empty.
    GameFlow* game = GameFlow::Find();
    const GameState state = game ? game->CurGameState() : GameState::None;
    const bool onBoard = state == GameState::LevelPlaying || state == GameState::None || state == GameState::Freez ||
                         state == GameState::Show || state == GameState::Rotate;
    const BallMgr* roster = onBoard ? BallMgr::Find() : nullptr;
    Show(0, roster ? roster->PlaneShare(BallType::Left) : 0.0f);
    Show(1, roster ? roster->PlaneShare(BallType::Right) : 0.0f);
}

void UIProgressMeter::ShowKindPictures() {
    // The kind buttons' pictures, so that each row says its kind by shape as well as by colour.
    const ContentTools* content = ContentTools::Find();
    const auto* pictures = content ? content->GetLevelSprites(GameDataAdapter::GetLevel()) : nullptr;
    if (!pictures) return;
    for (size_t i = 0; i < 2 && i + 1 < pictures->size(); ++i)
        if (engine::Image* icon = _icons[i].Get()) icon->SetSprite((*pictures)[i + 1]);
}
