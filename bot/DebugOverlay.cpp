#include "bot/DebugOverlay.h"

#include "game/play/BallMgr.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <fmt/format.h>

namespace bot {

namespace {
constexpr double kRefreshSeconds = 0.25;  // figures that change every frame cannot be read
constexpr double kSmoothing = 0.1;
constexpr int kOverlayOrder = 32000;  // above every canvas of the game
}  // namespace

DebugOverlay::~DebugOverlay() {
    if (engine::GameObject* root = _root.Get()) engine::Destroy(root);
}

void DebugOverlay::Toggle() { SetShown(!_shown); }

void DebugOverlay::SetShown(bool shown) {
    _shown = shown;
    if (shown && !_root) Make();
    if (engine::GameObject* root = _root.Get()) root->SetActive(shown);
    if (!shown) _figures.clear();
    // Far above the refresh interval, so the next AfterFrame while shown fills in the text at once
    // rather than after a quarter of a second.
    _sinceRefresh = 1e9;
}

void DebugOverlay::Make() {
    engine::GameObject* root = engine::GameObject::Create("[debug overlay]");
    engine::DontDestroyOnLoad(root);
    auto* canvas = root->AddComponent<engine::Canvas>();
    canvas->SetRenderMode(engine::CanvasRenderMode::ScreenSpaceOverlay);
    canvas->SetScaleMode(engine::CanvasScaleMode::ConstantPixelSize);
    canvas->SetSortingOrder(kOverlayOrder);
    // Below the level panel's top bar, on a pale backdrop so the figures read over the board.
    engine::GameObject* backdrop = engine::GameObject::Create("Backdrop", root->GetTransform());
    auto* area = backdrop->AddComponent<engine::RectTransform>();
    // Anchors and pivot all sit at the top left corner, so the position below reads as 6 to the
    // right and 140 down from there.
    area->SetAnchors({0.0f, 1.0f}, {0.0f, 1.0f});
    area->SetPivot({0.0f, 1.0f});
    area->SetAnchoredPosition({6.0f, -140.0f});
    area->SetSizeDelta({400.0f, 112.0f});
    auto* image = backdrop->AddComponent<engine::Image>();
    image->SetColor(engine::Color(1.0f, 1.0f, 1.0f, 0.75f));
    image->SetRaycastTarget(false);
    engine::GameObject* panel = engine::GameObject::Create("Figures", backdrop->GetTransform());
    auto* rect = panel->AddComponent<engine::RectTransform>();
    rect->SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    // With the anchors stretched over the backdrop, this is a difference in size: 400 by 112
    // leaves 388 by 104 for the text.
    rect->SetSizeDelta({-12.0f, -8.0f});
    auto* text = panel->AddComponent<engine::Text>();
    text->SetFontSize(17);
    text->SetColor(engine::Color(0.05f, 0.05f, 0.1f, 1.0f));
    text->SetRaycastTarget(false);
    _root = root;
    _text = text;
}

void DebugOverlay::AfterFrame(double frameSeconds, double frameCpuSeconds) {
    _smoothedFrame += (frameSeconds - _smoothedFrame) * kSmoothing;
    _smoothedCpu += (frameCpuSeconds - _smoothedCpu) * kSmoothing;
    // The averages above must stay ahead of this return, or an overlay shown again would start
    // from stale values.
    if (!_shown) return;
    _sinceRefresh += frameSeconds;
    if (_sinceRefresh < kRefreshSeconds) return;
    _sinceRefresh = 0.0;

    const engine::PhysicsWorld* physics = engine::Engine::Current().GetSystem<engine::PhysicsWorld>();
    const int bodies = physics ? physics->BodyCount() : 0, awake = physics ? physics->AwakeCount() : 0;
    std::string text = fmt::format("{:.0f} fps   frame cpu {:.2f} ms\nbodies awake {}, asleep {}\nstate {}",
                                   _smoothedFrame > 0.0 ? 1.0 / _smoothedFrame : 0.0, _smoothedCpu * 1000.0, awake,
                                   bodies - awake, EnumName(_scene.State()));
    // Where the balls lie now, and the share the game's own win test found at its last test.
    BallMgr* roster = _scene.Roster();
    // Share gives 1 when the nominal count is 0, so such a kind prints 100%; 18 balls on the
    // region out of 24 print 75%.
    for (const KindCount& c : _scene.Counts(_scene.Areas()))
        text += fmt::format("\n{} on region {} / {}  ({:.0f}%; win test {:.0f}%, goal {:.0f}%)", EnumName(c.kind), c.onRegion,
                            c.nominal, c.Share() * 100.0f, roster ? roster->PlaneShare(c.kind) * 100.0f : 0.0f,
                            BallMgr::CompletePercent * 100.0f);
    _figures = text;
    if (engine::Text* label = _text.Get()) label->SetText(text);
}

}  // namespace bot
