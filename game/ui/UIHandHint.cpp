#include "game/ui/UIHandHint.h"

#include "game/data/ComfortSettings.h"
#include "game/flow/GameFlow.h"
#include "game/helpers/HelperFunc.h"
#include "game/play/Ball.h"
#include "game/play/BallMgr.h"
#include "game/play/Bead.h"
#include "game/ui/ComfortMgr.h"
#include "game/ui/UIManager.h"
#include "game/world/Region.h"
#include "game/world/RegionMgr.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/platform/HeadlessHost.h"
#include "engine/platform/SettingsStore.h"
#include "engine/render/Camera.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIUtility.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

GLUESORT_REGISTER_COMPONENT(UIHandHint, engine::Behaviour);

namespace {

// The hand presses this much smaller, and lifts this far (canvas units) after the drag.
constexpr float kPressedScale = 0.82f;
constexpr float kLift = 40.0f;
// The arrow leaves this much room at each end, for the hand and the patch to show.
constexpr float kArrowGap = 45.0f;
constexpr float kArrowShortest = 90.0f;
constexpr float kRadToDeg = 57.29578f;
// Room between the line's text and the ends of its box, in canvas units.
constexpr float kLabelPadding = 72.0f;

float Smooth(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

engine::RectTransform* Hand() {
    UIManager* ui = UIManager::Instance();
    return ui ? ui->Finger.Get() : nullptr;
}

bool SheetOpen() {
    UIManager* ui = UIManager::Instance();
    UIBase* sheet = ui ? ui->GetPanelTrans("UIComfortSheet") : nullptr;
    return sheet && sheet->GetGameObject()->ActiveSelf();
}

}  // namespace

bool UIHandHint::Seen() {
    const engine::SettingsStore* store = engine::CurrentSettings();
    return store && store->GetInt(KeySeen, 0) == 1;
}

float UIHandHint::Alpha() const {
    const engine::CanvasGroup* group = _group.Get();
    return group ? group->Alpha() : 0.0f;
}

void UIHandHint::Start() {
    engine::CanvasGroup* group = GetComponent<engine::CanvasGroup>();
    if (!group) group = GetGameObject()->AddComponent<engine::CanvasGroup>();
    group->SetAlpha(0.0f);
    // Drawn over the board, never in the way of a finger.
    group->SetBlocksRaycasts(false);
    _group = group;
    _label = HelperFunc::FindComponent<engine::Text>(GetGameObject(), "Label/Text");
    if (engine::Transform* arrow = GetTransform()->Find("Arrow")) {
        _arrow = dynamic_cast<engine::RectTransform*>(arrow);
        arrow->GetGameObject()->SetActive(false);
    }
    if (engine::RectTransform* hand = Hand()) hand->GetGameObject()->SetActive(false);
}

void UIHandHint::LateUpdate() {
    GameFlow* game = GameFlow::Find();
    // Only during play: between levels there is no bead, and asking for one would make one.
    Bead* bead = game && game->CurGameState() == GameState::LevelPlaying ? Bead::Find() : nullptr;
    const float dt = engine::Time::DeltaTime();
    if (bead && bead != _bead.Get()) {
        _bead = bead;
        NewLevel();
    }
    if (!bead) {
        Show(false);
    } else {
        const bool caught = bead->Catches() != _catches;
        _catches = bead->Catches();
        if (caught) {
            _idle = 0.0f;
            if (engine::SettingsStore* store = engine::CurrentSettings(); store && !Seen()) store->SetInt(KeySeen, 1);
            Show(false);
        } else {
            _idle += dt;
        }
        if (!_showing && !_shownThisLevel && (!Seen() || _idle >= IdleSeconds) && FindPath(*bead, _path)) {
            _kind = bead->CurBallType();
            _loop = 0.0f;
            _still = false;
            Show(true);
        }
    }

    engine::CanvasGroup* group = _group.Get();
    if (!group) return;
    const bool visible = _showing && !SheetOpen();
    const float alpha = std::clamp(group->Alpha() + (visible ? dt : -dt) / FadeSeconds, 0.0f, 1.0f);
    group->SetAlpha(alpha);
    if (engine::RectTransform* hand = Hand()) hand->GetGameObject()->SetActive(alpha > 0.0f);
    if (alpha <= 0.0f || !bead) return;
    if (bead->CurBallType() != _kind) {
        // The player chose the other kind: show that kind's way home from now on.
        _kind = bead->CurBallType();
        _loop = 0.0f;
        _still = false;
        FindPath(*bead, _path);
    }
    SetLabel(_kind);
    if (ComfortSettings::ReducedMotion()) PlaceStill();
    else Animate(dt);
}

void UIHandHint::NewLevel() {
    _catches = _bead ? _bead->Catches() : 0;
    _idle = 0.0f;
    _shownThisLevel = false;
    _showing = false;
}

void UIHandHint::Show(bool on) {
    if (on == _showing) return;
    _showing = on;
    if (on) {
        _shownThisLevel = true;
        // Larger text when the player asked for it, as on the panels.
        ComfortMgr::ApplyToPanel(GetGameObject());
    }
}

bool UIHandHint::FindPath(const Bead& bead, Path& out) const {
    const BallType kind = bead.CurBallType();
    BallMgr* roster = BallMgr::Instance();
    RegionMgr* regions = RegionMgr::Instance();
    Region* home = regions ? regions->GetRegion(kind) : nullptr;
    const engine::Camera* camera = engine::Camera::Main();
    UIManager* ui = UIManager::Instance();
    auto* rect = dynamic_cast<engine::RectTransform*>(GetTransform());
    if (!roster || !home || !camera || !ui || !rect) return false;
    // The balls of the kind lying loose on the board and not found home at the last win test:
    // where they lie thickest is the ball nearest their middle.
    const auto& home0 = roster->PlateBalls();
    auto loose = [&](const Ball* ball) {
        return ball && ball->BallType() == kind && ball->GetTransform()->Parent() == roster->GetTransform() &&
               ball->GetGameObject()->ActiveInHierarchy() &&
               std::none_of(home0.begin(), home0.end(), [ball](const engine::Ref<Ball>& b) { return b.Get() == ball; });
    };
    const glm::vec3 homeAt = home->GetTransform()->Position();
    glm::vec3 sum(0.0f);
    int away = 0;
    for (const auto& handle : roster->Balls())
        if (const Ball* ball = handle.Get(); loose(ball)) {
            sum += ball->CenterPos();
            ++away;
        }
    if (away == 0) return false;
    const glm::vec3 middle = sum / static_cast<float>(away);
    glm::vec3 group = middle;
    float nearest = std::numeric_limits<float>::max();
    for (const auto& handle : roster->Balls())
        if (const Ball* ball = handle.Get(); loose(ball)) {
            const float d = glm::distance(ball->CenterPos(), middle);
            if (d < nearest) nearest = d, group = ball->CenterPos();
        }
    auto local = [&](const glm::vec3& world, glm::vec2& at) {
        const glm::vec3 screen = camera->WorldToScreenPoint(world);
        return screen.z > 0.0f && engine::ui::ScreenToLocalInRect(*rect, {screen.x, screen.y}, ui->UICamera(), at);
    };
    Path path;
    if (!local(group, path.from) || !local(homeAt, path.to)) return false;
    out = path;
    return true;
}

void UIHandHint::Animate(float dt) {
    engine::RectTransform* hand = Hand();
    if (engine::RectTransform* arrow = _arrow.Get()) arrow->GetGameObject()->SetActive(false);
    if (!hand) return;
    _loop += dt;
    if (_loop >= LoopSeconds) {
        _loop -= LoopSeconds;
        // The balls have moved on since: start the next stroke where they lie now.
        if (Bead* bead = _bead.Get()) FindPath(*bead, _path);
    }
    // Rest on the balls, press, drag home, lift, and a pause before the next stroke.
    const float t = _loop;
    glm::vec2 at = _path.from;
    float scale = 1.0f;
    if (t < 0.3f) {
        scale = 1.0f;
    } else if (t < 0.5f) {
        scale = 1.0f - (1.0f - kPressedScale) * Smooth((t - 0.3f) / 0.2f);
    } else if (t < 1.7f) {
        scale = kPressedScale;
        at = _path.from + (_path.to - _path.from) * Smooth((t - 0.5f) / 1.2f);
    } else {
        const float lift = Smooth((t - 1.7f) / 0.3f);
        scale = kPressedScale + (1.0f - kPressedScale) * lift;
        at = _path.to + glm::vec2(0.0f, kLift * lift);
    }
    hand->SetAnchoredPosition(at);
    hand->SetLocalScale(glm::vec3(scale, scale, 1.0f));
}

void UIHandHint::PlaceStill() {
    if (_still) return;
    _still = true;
    if (engine::RectTransform* hand = Hand()) {
        hand->SetAnchoredPosition(_path.from);
        hand->SetLocalScale(glm::vec3(kPressedScale, kPressedScale, 1.0f));
    }
    engine::RectTransform* arrow = _arrow.Get();
    if (!arrow) return;
    const glm::vec2 way = _path.to - _path.from;
    const float length = glm::length(way);
    arrow->GetGameObject()->SetActive(length > 0.0f);
    if (length <= 0.0f) return;
    const glm::vec2 dir = way / length;
    const float span = std::max(length - 2.0f * kArrowGap, kArrowShortest);
    arrow->SetAnchoredPosition(_path.from + dir * (kArrowGap + span * 0.5f));
    arrow->SetSizeDelta({span, arrow->SizeDelta().y});
    arrow->SetLocalEulerAngles({0.0f, 0.0f, std::atan2(dir.y, dir.x) * kRadToDeg});
}

void UIHandHint::SetLabel(BallType kind) {
    engine::Text* label = _label.Get();
    if (!label) return;
    // Every level marks its kinds by pattern as well as by colour: Left striped, Right dotted.
    const std::string text = kind == BallType::Right ? "DRAG THE DOTTED BALLS HOME" : "DRAG THE STRIPED BALLS HOME";
    if (label->GetText() != text) label->SetText(text);
    // The box grows with its text, which larger text makes wider.
    if (auto* box = dynamic_cast<engine::RectTransform*>(label->GetTransform()->Parent()))
        box->SetSizeDelta({label->PreferredWidth() + kLabelPadding, box->SizeDelta().y});
}
