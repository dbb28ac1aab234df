#include "game/ui/ComfortMgr.h"

#include "game/data/ComfortSettings.h"
#include "game/flow/GameFlow.h"
#include "game/ui/EventTriggerListener.h"
#include "game/ui/UIBase.h"
#include "game/ui/UIManager.h"

#include "engine/assets/AssetStore.h"
#include "engine/assets/Material.h"
#include "engine/assets/Template.h"
#include "engine/assets/Texture.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

GLUESORT_REGISTER_COMPONENT(ComfortMgr, engine::Behaviour);

namespace {

const char* const kCurtainPath = "UI/Prefabs/UIComfortCurtain";

// The size an element was made with, kept on first use so that turning the option off gives it back.
class UIBaseSize : public engine::Component {
public:
    int FontSize = 0;
    glm::vec2 SizeDelta{0.0f};
};

// Sizes are computed from the stored base, never from the current size, so repeated calls do not
// compound. A font of 21 at scale 1.5 is 31.5, rounded to 32; at scale 1 it is 21 again.
void ScaleElement(engine::GameObject* go, float scale) {
    engine::Text* text = go->GetComponent<engine::Text>();
    const bool button = go->GetComponent<EventTriggerListener>() != nullptr;
    auto* rect = dynamic_cast<engine::RectTransform*>(go->GetTransform());
    // Only texts and elements with an EventTriggerListener are scaled; other images and containers
    // keep their size.
    if (!text && !(button && rect)) return;
    UIBaseSize* base = go->GetComponent<UIBaseSize>();
    if (!base) {
        base = go->AddComponent<UIBaseSize>();
        // This must be read before the first scaling below, or an enlarged size would become the
        // base.
        if (text) base->FontSize = text->FontSize();
        if (rect) base->SizeDelta = rect->SizeDelta();
    }
    if (text) text->SetFontSize(static_cast<int>(std::lround(static_cast<float>(base->FontSize) * scale)));
    if (button && rect) rect->SetSizeDelta(base->SizeDelta * scale);
}

// The level panel's pour tip says what the finger does: hold, or with tap-to-pour on, tap.
const char* const kTipPath = "Active/Tip/Text";
const char* const kTapTip = "TAP TO POUR THE GLUE";

// Keeps the tip's own wording, taken before it is first replaced, so that it can be put back.
class UIHoldTip : public engine::Component {
public:
    std::string Text;
};

void SayHowToPour(engine::GameObject* root) {
    engine::Transform* at = root->GetTransform()->Find(kTipPath);
    engine::Text* tip = at ? at->GetGameObject()->GetComponent<engine::Text>() : nullptr;
    if (!tip) return;
    // The wording is saved on the first visit only; a later visit could find kTapTip in the text
    // and save that instead.
    UIHoldTip* hold = tip->GetGameObject()->GetComponent<UIHoldTip>();
    if (!hold) {
        hold = tip->GetGameObject()->AddComponent<UIHoldTip>();
        hold->Text = tip->GetText();
    }
    tip->SetText(ComfortSettings::HoldFree() ? kTapTip : hold->Text);
}

void ScaleTree(engine::GameObject* go, float scale) {
    ScaleElement(go, scale);
    engine::Transform* t = go->GetTransform();
    for (int i = 0; i < t->ChildCount(); ++i) ScaleTree(t->GetChild(i)->GetGameObject(), scale);
}

}  // namespace

GLUESORT_REGISTER_COMPONENT(UIBaseSize, engine::Component);
GLUESORT_REGISTER_COMPONENT(UIHoldTip, engine::Component);

// Calling this again for the same object returns the component it already has.
ComfortMgr* ComfortMgr::AttachTo(engine::GameObject* go) {
    if (!go) return nullptr;
    if (ComfortMgr* mgr = go->GetComponent<ComfortMgr>()) return mgr;
    return go->AddComponent<ComfortMgr>();
}

void ComfortMgr::Start() {
    ComfortSettings::ApplyFrameCap();
    if (UIManager* ui = UIManager::Instance())
        _openCall = ui->AddOpenCall([](const std::string& name) {
            // The callback captures nothing and looks up both manager and panel when it runs, so
            // it holds no pointer that could go stale.
            if (UIManager* m = UIManager::Instance())
                if (UIBase* panel = m->GetPanelTrans(name)) ApplyToPanel(panel->GetGameObject());
        });
}

void ComfortMgr::OnDestroy() {
    // Zero means that Start registered nothing. The UI manager may already be gone at this point.
    if (UIManager* ui = UIManager::Instance(); ui && _openCall != 0) ui->RemoveOpenCall(_openCall);
}

void ComfortMgr::Update() {
    if (engine::Input::KeyDown("R")) Restart();
    UpdateCurtain();
}

bool ComfortMgr::Restart() {
    GameFlow* game = GameFlow::Find();
    return game && game->Restart();
}

void ComfortMgr::ApplyToPanel(engine::GameObject* root) {
    if (!root) return;
    // The tree is walked with the option off as well, because scale 1 is what restores the stored
    // sizes.
    ScaleTree(root, ComfortSettings::LargeText() ? ComfortSettings::LargeScale : 1.0f);
    SayHowToPour(root);
}

void ComfortMgr::ApplyToPanels() {
    if (UIManager* ui = UIManager::Instance())
        for (const auto& [name, panel] : ui->AllPanels())
            if (UIBase* p = panel.Get()) ApplyToPanel(p->GetGameObject());
}

// The curtain is made on first need and again if its object has been destroyed. Null means there
// is no UI layer or no template, and only the missing template is logged.
engine::CanvasGroup* ComfortMgr::Curtain() {
    if (engine::GameObject* go = _curtain.Get()) return go->GetComponent<engine::CanvasGroup>();
    UIManager* ui = UIManager::Instance();
    engine::GameObject* layer = ui ? ui->UILayers()[0].Get() : nullptr;
    engine::AssetStore* store = engine::AssetStore::Current();
    auto made = store ? store->Load<engine::Template>(kCurtainPath) : nullptr;
    if (!layer || !made) {
        if (!made) engine::Log::Error("ComfortMgr: no template {}", kCurtainPath);
        return nullptr;
    }
    engine::GameObject* go = engine::Instantiate(*made, layer->GetTransform());
    // Below every panel: it hides the board, not the interface.
    go->GetTransform()->SetAsFirstSibling();
    _curtain = go;
    return go->GetComponent<engine::CanvasGroup>();
}

// The colour behind the board: the level's backdrop when it has one, else the camera's. The curtain
// takes it, so that covering the board changes the picture as little as it can.
engine::Color ComfortMgr::BackdropColor() {
    if (engine::GameObject* backdrop = engine::GameObject::Find("Backdrop"))
        if (auto* renderer = backdrop->GetComponent<engine::MeshRenderer>())
            if (const auto& material = renderer->SharedMaterial()) return material->GetColor("_Color");
    engine::Camera* camera = engine::Camera::Main();
    return camera ? camera->BackgroundColor() : engine::Color{0.0f, 0.0f, 0.0f, 1.0f};
}

float ComfortMgr::CurtainAlpha() const {
    engine::GameObject* go = _curtain.Get();
    engine::CanvasGroup* group = go ? go->GetComponent<engine::CanvasGroup>() : nullptr;
    // An inactive curtain counts as 0, whatever alpha its group holds.
    return group && go->ActiveSelf() ? group->Alpha() : 0.0f;
}

void ComfortMgr::UpdateCurtain() {
    GameFlow* game = GameFlow::Find();
    const GameState state = game ? game->CurGameState() : GameState::None;
    // The flight and the turn happen behind it; the states and their timings are the show's own.
    const bool cover = ComfortSettings::ReducedMotion() && (state == GameState::Show || state == GameState::Rotate);
    if (!cover && !_curtain) return;
    engine::CanvasGroup* group = Curtain();
    if (!group) return;
    if (cover && group->Alpha() == 0.0f) DressCurtain(group->GetGameObject());
    const float step = engine::Time::UnscaledDeltaTime() / CurtainFadeSeconds;
    const float alpha = std::clamp(group->Alpha() + (cover ? step : -step), 0.0f, 1.0f);
    group->SetAlpha(alpha);
    group->GetGameObject()->SetActive(alpha > 0.0f);
    // The still is a screenful of pixels: kept only while it shows.
    if (alpha == 0.0f)
        if (auto* image = group->GetGameObject()->GetComponent<engine::Image>()) image->SetSprite(nullptr);
}

std::shared_ptr<engine::Sprite> ComfortMgr::StillOfTheBoard() {
    engine::RenderSystem* render = engine::RenderSystem::Current();
    engine::Camera* camera = engine::Camera::Main();
    if (!render || !camera || engine::Screen::Width() <= 0 || engine::Screen::Height() <= 0) return nullptr;
    engine::Pixels still = render->CaptureCamera(*camera, 0, 0, engine::Screen::Width(), engine::Screen::Height());
    if (still.Empty()) return nullptr;
    auto texture = std::make_shared<engine::Texture>(still.Width, still.Height, std::move(still.Rgba));
    return std::make_shared<engine::Sprite>(texture);
}

void ComfortMgr::DressCurtain(engine::GameObject* curtain) {
    auto* image = curtain->GetComponent<engine::Image>();
    if (!image) return;
    // The glued board as it stands when the flight begins, held still until the show has ended;
    // where nothing is drawn (a headless run) the backdrop's colour with a word of praise.
    std::shared_ptr<engine::Sprite> still = StillOfTheBoard();
    image->SetColor(still ? engine::Color::White() : BackdropColor());
    image->SetSprite(std::move(still));
    if (engine::Transform* label = curtain->GetTransform()->Find("Label"))
        label->GetGameObject()->SetActive(!image->GetSprite());
}
