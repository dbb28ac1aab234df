#include "game/ui/UIBase.h"

#include "game/data/GameSounds.h"
#include "game/helpers/HelperFunc.h"
#include "game/resources/AssetManager.h"
#include "game/ui/EventTriggerListener.h"
#include "game/ui/UIButtonEffect.h"
#include "game/ui/UISettingSwitches.h"

#include "engine/assets/Template.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/tween/Tween.h"
#include "engine/ui/RectTransform.h"

GLUESORT_REGISTER_COMPONENT(UIBase, engine::Behaviour);

namespace {

constexpr float kPressScale = 0.9f;
constexpr float kPressSeconds = 0.05f;

// The transform a press animates, found when the event comes: the children may change meanwhile.
engine::Transform* PressTarget(engine::GameObject* go, bool isChild) {
    if (!go) return nullptr;
    engine::Transform* t = go->GetTransform();
    if (!isChild) return t;
    // With isChild the element itself keeps its size and only its first child moves; an element
    // without children gets no animation.
    return t->ChildCount() > 0 ? t->GetChild(0) : nullptr;
}

}  // namespace

void UIBase::OnOpen(const UIArgs&) { GetGameObject()->SetActive(true); }

void UIBase::OnClose() {
    OnPlayAudio(kCloseAudioId);
    GetGameObject()->SetActive(false);
}

void UIBase::OnDelete(bool openNew) {
    OnPlayAudio(kCloseAudioId);
    if (UIPanelHost* mgr = UIPanelHost::Current()) mgr->DeletePanel(PanelName, openNew);
}

void UIBase::OnPlayAudio(const std::string& audioId) {
    if (audioId == kClickAudioId) GameSounds::Cue(GameSounds::Click);
}

void UIBase::Setlayer(int layer) { GetTransform()->SetSiblingIndex(layer); }

// Takes the click slot, and with isAni the down and up slots too: a later AddPointDownEvent or
// AddPointUpEvent on the same element replaces that half of the press animation. A null go is
// ignored.
void UIBase::AddClickEvent(engine::GameObject* go, GoCallback clickCall, bool isAni, bool isChild, std::string audioId) {
    EventTriggerListener* relay = EventTriggerListener::Get(go);
    if (!relay) return;
    engine::Ref<UIBase> self(this);
    relay->onClick = [self, clickCall = std::move(clickCall), audioId = std::move(audioId)](engine::GameObject* o) {
        if (clickCall) clickCall(o);
        // The click may have deleted the panel.
        if (UIBase* panel = self.Get()) panel->OnPlayAudio(audioId);
    };
    if (!isAni) return;
    engine::Ref<engine::GameObject> target(go);
    relay->onDown = [target, isChild](engine::GameObject*) {
        if (engine::Transform* t = PressTarget(target.Get(), isChild)) engine::Tween::Scale(t, kPressScale, kPressSeconds);
    };
    relay->onUp = [target, isChild](engine::GameObject*) {
        // The release goes to scale 1, not to the scale found at the press, so an animated element
        // is expected to rest at 1.
        if (engine::Transform* t = PressTarget(target.Get(), isChild)) engine::Tween::Scale(t, 1.0f, kPressSeconds);
    };
}

// The wrapper makes an empty callback harmless; the up, enter and exit helpers below do the same.
void UIBase::AddPointDownEvent(engine::GameObject* go, GoCallback enterCall) {
    if (EventTriggerListener* relay = EventTriggerListener::Get(go))
        relay->onDown = [enterCall = std::move(enterCall)](engine::GameObject* o) {
            if (enterCall) enterCall(o);
        };
}

void UIBase::AddPointUpEvent(engine::GameObject* go, GoCallback exitCall) {
    if (EventTriggerListener* relay = EventTriggerListener::Get(go))
        relay->onUp = [exitCall = std::move(exitCall)](engine::GameObject* o) {
            if (exitCall) exitCall(o);
        };
}

void UIBase::AddPointEnterEvent(engine::GameObject* go, GoCallback enterCall) {
    if (EventTriggerListener* relay = EventTriggerListener::Get(go))
        relay->onEnter = [enterCall = std::move(enterCall)](engine::GameObject* o) {
            if (enterCall) enterCall(o);
        };
}

void UIBase::AddPointExitEvent(engine::GameObject* go, GoCallback exitCall) {
    if (EventTriggerListener* relay = EventTriggerListener::Get(go))
        relay->onExit = [exitCall = std::move(exitCall)](engine::GameObject* o) {
            if (exitCall) exitCall(o);
        };
}

// No wrapper is needed for the drag helpers: the callback type equals the relay's slot type, and
// the relay tests a slot before calling it.
void UIBase::AddDragStartEvent(engine::GameObject* go, DragCallback dragStartCall) {
    if (EventTriggerListener* relay = EventTriggerListener::Get(go)) relay->onDragStart = std::move(dragStartCall);
}

void UIBase::AddDragEvent(engine::GameObject* go, DragCallback dragCall) {
    if (EventTriggerListener* relay = EventTriggerListener::Get(go)) relay->onDrag = std::move(dragCall);
}

void UIBase::AddDragEndEvent(engine::GameObject* go, DragCallback dragEndCall) {
    if (EventTriggerListener* relay = EventTriggerListener::Get(go)) relay->onDragEnd = std::move(dragEndCall);
}

void UIBase::AddSwitchClicks(const std::shared_ptr<UISettingSwitches>& switches) {
    if (!switches) return;
    // The callbacks share the switches with the panel: they only hold handles to its pictures.
    auto on = [switches](void (UISettingSwitches::*action)()) {
        return [switches, action](engine::GameObject*) { ((*switches).*action)(); };
    };
    AddClickEvent(switches->_settingObj.Get(), on(&UISettingSwitches::Toggle), true, false, kClickAudioId);
    AddClickEvent(switches->_soundOn.Get(), on(&UISettingSwitches::SoundOff), true, false, kClickAudioId);
    AddClickEvent(switches->_soundClose.Get(), on(&UISettingSwitches::SoundOn), true, false, kClickAudioId);
    AddClickEvent(switches->_shockOn.Get(), on(&UISettingSwitches::ShockOff), true, false, kClickAudioId);
    AddClickEvent(switches->_shockClose.Get(), on(&UISettingSwitches::ShockOn), true, false, kClickAudioId);
}

void UIBase::InitPanel(const std::string& path, const std::string& panelName, engine::Transform* tr, UIArgs objs) {
    engine::Ref<UIBase> self(this);
    engine::Ref<engine::Transform> parent(tr);
    const std::string fullPath = path + panelName;
    AssetManager::LoadAssetAsync(
        fullPath, [self, parent, panelName, fullPath, objs = std::move(objs)](const std::shared_ptr<engine::Asset>& asset) {
            UIBase* panel = self.Get();
            if (!panel) return;
            auto tmpl = std::dynamic_pointer_cast<engine::Template>(asset);
            if (!tmpl) {
                engine::Log::Error("UIBase InitPanel: no template at {}", fullPath);
                return;
            }
            engine::GameObject* go = engine::Instantiate(*tmpl);
            go->SetName(panelName);
            HelperFunc::InitLocalTrans(go, parent.Get());
            if (auto* rt = dynamic_cast<engine::RectTransform*>(go->GetTransform())) {
                rt->SetAnchoredPosition({0.0f, 0.0f});
                rt->SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
                rt->SetLocalScale(glm::vec3(1.0f));
                rt->SetSizeDelta({0.0f, 0.0f});
            }
            panel->OnLoadSucess(panelName, go, objs);
        });
}

void UIBase::OnAdaptation(engine::Transform* tr) {
    if (!tr) return;
    const glm::vec3 pos = tr->LocalPosition();
    engine::Transform* mask = tr->Find("Mask");
    if (!mask) {
        engine::Log::Error("UIBase OnAdaptation: '{}' has no child Mask", tr->Name());
        return;
    }
    mask->GetGameObject()->SetActive(false);
    const UIPanelHost* mgr = UIPanelHost::Current();
    if (!mgr || mgr->IsNormalScreen()) return;
    tr->SetLocalPosition({pos.x, pos.y - 40.0f, pos.z});
    mask->GetGameObject()->SetActive(true);
}

void UIBase::AddBtnFlowlightEffect(engine::GameObject* btn, bool isneedMask) {
    if (!btn || btn->GetComponent<UIButtonEffect>()) return;
    auto* effect = btn->AddComponent<UIButtonEffect>();
    // Set before Initi, which reads it to decide whether to make the overlay.
    effect->IsNeedMask = isneedMask;
    effect->Initi();
}
