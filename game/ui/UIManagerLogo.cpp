// The panel manager's extras: the logo and its exit, the background effect, the finger picture
// that follows the pointer, and the step that initialises every loaded panel again.
#include "game/ui/UIManager.h"

#include "engine/core/TypeRegistry.h"

#include "game/data/GameDataAdapter.h"
#include "game/helpers/HelperFunc.h"
#include "game/ui/AtlasManager.h"

#include "engine/assets/AssetStore.h"
#include "engine/assets/Template.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/render/ParticleSystem.h"
#include "engine/tween/Tween.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UITween.h"
#include "engine/ui/UIUtility.h"

// EffectGo stays unregistered: LoadBgEffect fills it at run time.
void UIManager::Reflect(engine::TypeBuilder<UIManager>& b) {
    b.Field("EffectTr", &UIManager::EffectTr)
        .Field("LogoGroup", &UIManager::LogoGroup)
        .Field("LogoImg", &UIManager::LogoImg)
        .Field("Finger", &UIManager::Finger);
}

// Undoes what SetLogoState leaves behind, a switched-off group faded to 0: the object is switched
// on again and a fade of 0 s brings the opacity back to 1.
void UIManager::InitLogo() {
    if (engine::RawImage* img = LogoImg.Get()) img->SetTexture(AtlasManager::GetTexture("logo_en"));
    engine::CanvasGroup* group = LogoGroup.Get();
    if (!group) return;
    group->GetGameObject()->SetActive(true);
    engine::UITween::Fade(group, 1.0f, 0.0f);
}

void UIManager::SetLogoState() {
    engine::CanvasGroup* group = LogoGroup.Get();
    // The group's first child is taken as the picture; with no child there is nothing to grow and
    // the logo stays as it is.
    if (!group || group->GetTransform()->ChildCount() == 0) return;
    engine::Ref<engine::Transform> picture(group->GetTransform()->GetChild(0));
    engine::Ref<engine::CanvasGroup> logo(group);
    // Inserting the fade at 0 s runs it beside the growth; appended, it would start only after the
    // picture had reached full size.
    engine::Sequence::Create()
        .Append(engine::Tween::Scale(picture.Get(), glm::vec3(3.0f), 1.0f))
        .Insert(0.0f, engine::UITween::Fade(group, 0.0f, 1.0f).OnComplete([logo, picture] {
            // The callback holds Refs and asks them again, since either object may be gone after
            // the second of fading. The picture returns to scale 1 once hidden, so the next
            // showing starts at normal size.
            if (engine::CanvasGroup* g = logo.Get()) g->GetGameObject()->SetActive(false);
            if (engine::Transform* p = picture.Get()) engine::Tween::Scale(p, glm::vec3(1.0f), 0.0f);
        }));
}

// The name is taken by value because the routine still needs it after the await, when a caller's
// string may be gone.
engine::Routine UIManager::LoadBgEffect(std::string eftName) {
    // A load still under way would clone its effect beside this one: only the latest load lands.
    int ticket = ++_bgEffectTicket;
    // The old effect goes before the new one is requested, so the background is bare during the
    // load and stays bare if the load fails.
    if (engine::GameObject* old = EffectGo.Get()) engine::Destroy(old);
    EffectGo = nullptr;
    engine::AssetStore* store = engine::AssetStore::Current();
    if (!store) co_return;
    engine::AssetRequestPtr request = store->LoadAsync<engine::Template>("Effects/" + eftName);
    co_await request;
    auto tmpl = request->Get<engine::Template>();
    // Two calls in a row take tickets 1 and 2; when the first resumes, 1 no longer equals 2 and it
    // ends without cloning.
    if (ticket != _bgEffectTicket || !request->IsDone() || !tmpl || !tmpl->Root()) co_return;
    engine::GameObject* effect = engine::Instantiate(*tmpl);
    effect->SetName(eftName);
    HelperFunc::InitLocalTrans(effect, EffectTr.Get());
    for (auto* r : effect->GetComponentsInChildren<engine::ParticleSystemRenderer>(true)) r->SetSortingOrder(500);
    EffectGo = effect;
}

void UIManager::OnDataLoadEnd() {
    for (auto& [name, panel] : AllPanels())
        if (UIBase* p = panel.Get()) {
            // The name is in place before OnInit runs. The loop walks the live panel list, so an
            // OnInit reached from here must not load or delete a panel.
            p->PanelName = name;
            p->OnInit();
        }
    SetLogoState();
}

void UIManager::Update() {
    engine::RectTransform* finger = Finger.Get();
    if (!GameDataAdapter::IsHide() || !finger) return;
    auto move = [&] {
        // Index 3 is the fourth layer; the finger's anchored position is computed in that
        // rectangle's space, and it keeps its last place when the conversion fails.
        engine::RectTransform* layer = _uiLayerRects[3].Get();
        glm::vec2 local;
        if (layer && engine::ui::ScreenToLocalInRect(*layer, engine::Input::PointerPosition(), UICamera(), local))
            finger->SetAnchoredPosition(local);
    };
    if (engine::Input::PointerDown()) {
        finger->GetGameObject()->SetActive(true);
        move();
    } else if (engine::Input::PointerHeld()) {
        move();
    }
    // Tested apart from the press, so a press and release within one frame still ends with the
    // finger hidden.
    if (engine::Input::PointerUp()) finger->GetGameObject()->SetActive(false);
}
