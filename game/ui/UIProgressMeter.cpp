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
// A kind at its goal turns from the track's own colour to this green, its text too.
constexpr engine::Color kGoalColor{0.45f, 0.88f, 0.52f, 1.0f};
}  // namespace

void UIProgressMeter::Awake() {
    for (size_t i = 0; i < 2; ++i) {
        const std::string row = kRows[i];
        _icons[i] = HelperFunc::FindImage(GetGameObject(), row + "/Icon");
        _fills[i] = HelperFunc::FindImage(GetGameObject(), row + "/Track/Fill");
        _texts[i] = HelperFunc::FindComponent<engine::Text>(GetGameObject(), row + "/Value");
        _ticks[i] = HelperFunc::FindGo(GetGameObject(), row + "/Icon/Done");
        if (engine::Image* fill = _fills[i].Get()) _fillColors[i] = fill->GetColor();
        if (engine::Text* text = _texts[i].Get()) _textColors[i] = text->GetColor();
    }
}

void UIProgressMeter::OnEnable() {
    ShowKindPictures();
    _shown = {-1.0f, -1.0f};
    for (size_t row = 0; row < 2; ++row) ShowGoal(row, false);
    LateUpdate();
}

float UIProgressMeter::Capped(float share) {
    // 0/0 (a kind with no nominal count and none home) shows as nothing home.
    if (std::isnan(share)) return 0.0f;
    return std::clamp(share, 0.0f, 1.0f);
}

// The win test's own comparison, so that the tick comes at the very test that counts the kind done.
bool UIProgressMeter::AtGoal(float share) { return !(share < BallMgr::CompletePercent); }

std::string UIProgressMeter::Label(float share) {
    const long percent = std::lround(std::max(share, 0.0f) * 100.0f);
    const long goal = std::lround(BallMgr::CompletePercent * 100.0f);
    return std::to_string(percent) + "% / " + std::to_string(goal) + "%";
}

void UIProgressMeter::Show(size_t row, float share) {
    ShowGoal(row, AtGoal(share));
    const float shown = Capped(share);
    if (shown == _shown[row]) return;
    _shown[row] = shown;
    if (engine::Image* fill = _fills[row].Get()) fill->SetFillAmount(std::clamp(shown / BallMgr::CompletePercent, 0.0f, 1.0f));
    if (engine::Text* text = _texts[row].Get()) text->SetText(Label(shown));
}

void UIProgressMeter::ShowGoal(size_t row, bool reached) {
    if (reached == _atGoal[row] && _shown[row] >= 0.0f) return;
    _atGoal[row] = reached;
    if (engine::GameObject* tick = _ticks[row].Get()) tick->SetActive(reached);
    if (engine::Image* fill = _fills[row].Get()) fill->SetColor(reached ? kGoalColor : _fillColors[row]);
    if (engine::Text* text = _texts[row].Get()) text->SetColor(reached ? kGoalColor : _textColors[row]);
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
