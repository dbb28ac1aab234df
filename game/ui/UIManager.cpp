#include "game/ui/UIManager.h"

#include "game/helpers/HelperFunc.h"
#include "game/helpers/HostHelper.h"
#include "game/play/InputCtrl.h"
#include "game/ui/UIConfig.h"

#include "engine/assets/AssetStore.h"
#include "engine/assets/Template.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIEventSystem.h"
#include "engine/ui/UIUtility.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>

GLUESORT_REGISTER_COMPONENT(UIManager, engine::Behaviour);

// The panels reach their manager through the host they know.
const bool UIManager::_hostsPanels = UIPanelHost::SetLookup([]() -> UIPanelHost* { return UIManager::Instance(); });

// The board's drag input leaves alone a press that lands on a panel of the blocking layer.
static const bool kLayersBlockPresses = InputCtrl::SetLayerLookup([](int index) -> engine::GameObject* {
    UIManager* ui = UIManager::Instance();
    return ui ? ui->UILayers()[index].Get() : nullptr;
});

namespace {
// Indexed by UIInfo::Layer, which counts from 0: layer 2 is "UILayer3".
constexpr const char* kLayerNames[4] = {"UILayer1", "UILayer2", "UILayer3", "UILayer4"};
}

void UIManager::OnInit() {
    instance = this;
    engine::GameObject* cameraObject = engine::GameObject::Find("UICamera");
    _uiCamera = cameraObject ? cameraObject->GetComponent<engine::Camera>() : nullptr;
    if (!_uiCamera) engine::Log::Error("UIManager: the scene has no camera named UICamera");
    for (int i = 0; i < 4; ++i) {
        engine::Transform* layer = GetTransform()->Find(kLayerNames[i]);
        _uiLayers[i] = layer ? layer->GetGameObject() : nullptr;
        // The cast gives null both for a missing child and for one without a RectTransform, so the
        // test below reports either.
        _uiLayerRects[i] = dynamic_cast<engine::RectTransform*>(layer);
        if (!_uiLayerRects[i]) engine::Log::Error("UIManager: no interface layer {} below {}", kLayerNames[i], Name());
    }
}

void UIManager::OnDestroy() {
    // Only the registered manager clears the instance, so destroying another one leaves it in
    // place.
    if (instance.Get() == this) instance.Reset();
}

// A recorded panel that has been destroyed gives null, just as an unknown name does.
UIBase* UIManager::Find(std::string_view name) const {
    for (const auto& [panelName, panel] : _allPanels)
        if (panelName == name) return panel.Get();
    return nullptr;
}

UIBase* UIManager::GetPanelTrans(std::string_view panelName) const { return Find(panelName); }

template <class F, class... A>
void UIManager::Notify(const std::vector<std::pair<int, F>>& list, A&&... args) {
    // A listener may add or remove listeners: call the ones registered when the call began.
    const std::vector<std::pair<int, F>> calls = list;  // NOLINT(performance-unnecessary-copy-initialization)
    for (const auto& [id, call] : calls)
        if (call) call(args...);
}

void UIManager::OpenPanel(std::string_view panelName, const UIArgs& objs) {
    if (UIBase* panel = Find(panelName)) {
        // The name is copied because panelName is only a view, and its text may be gone after
        // OnOpen.
        engine::Ref<UIManager> self(this);
        const std::string name(panelName);
        panel->OnOpen(objs);
        panel->OnUpdateText();
        if (self) Notify(_onPanelopen, name);
        return;
    }
    const auto& infos = UIConfig::UIInfos();
    auto info = infos.find(panelName);
    if (info == infos.end()) {
        engine::Log::Error("UIConfig not contain panelName={}", panelName);
        return;
    }
    // A second open while the template is on its way would clone the panel twice; the load
    // under way opens it.
    if (auto pending = _loading.find(panelName); pending != _loading.end() && pending->second.IsRunning()) return;
    // Keeping the routine lets the test above notice a load under way. A finished entry does not
    // block a later open, since IsRunning is asked as well.
    _loading[info->first] = StartRoutine(LoadPanel(info->second, objs));
}

// Takes its parameters by value: the routine outlives the call that started it, and references
// could dangle after the wait.
engine::Routine UIManager::LoadPanel(UIInfo info, UIArgs objs) {
    if (Find(info.Name)) co_return;
    const std::string path = UIConfig::UIPath + info.Name;
    engine::AssetStore* store = engine::AssetStore::Current();
    if (!store || !store->Find(path)) {
        engine::Log::Error("UIManager: no panel template at {}", path);
        _loading.erase(info.Name);
        co_return;
    }
    auto request = store->LoadAsync<engine::Template>(path);
    co_await request;
    // Removed before the result is tested, so a failed load can be tried again by a later open.
    _loading.erase(info.Name);
    auto tmpl = request->Get<engine::Template>();
    if (!tmpl || !tmpl->Root()) {
        // The store has already said what is wrong with the file.
        engine::Log::Warning("UIManager: panel {} not opened; its template {} could not be read", info.Name, path);
        co_return;
    }
    // Looked up after the wait, since the layer may have been destroyed during the load.
    engine::GameObject* layer = _uiLayers[info.Layer].Get();
    if (!layer) {
        engine::Log::Error("UIManager: panel {} has no layer {} to go into", info.Name, kLayerNames[info.Layer]);
        co_return;
    }
    FinishLoad(info, engine::Instantiate(*tmpl, layer->GetTransform()), objs);
}

void UIManager::FinishLoad(const UIInfo& info, engine::GameObject* clone, const UIArgs& objs) {
    clone->SetName(info.Name);
    HelperFunc::InitLocalTrans(clone, _uiLayers[info.Layer].Get());
    if (auto* rt = dynamic_cast<engine::RectTransform*>(clone->GetTransform())) {
        rt->SetAnchoredPosition({0.0f, 0.0f});
        rt->SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        rt->SetLocalScale(glm::vec3(1.0f));
        rt->SetSizeDelta({0.0f, 0.0f});
    }
    UIBase* panel = clone->GetComponent<UIBase>();
    if (!panel) {
        const engine::TypeInfo* type = HostHelper::GetType(info.Name);
        if (type && type->IsComponent() && type->CanCreate())
            panel = dynamic_cast<UIBase*>(clone->AddComponent(type->CreateComponent()));
    }
    if (!panel) {
        engine::Log::Error("UIManager: panel {} has no panel class; its template is left unused", info.Name);
        engine::DestroyImmediate(clone);
        return;
    }
    engine::Ref<UIBase> handle(panel);
    engine::Ref<UIManager> self(this);
    panel->PanelName = info.Name;
    panel->OnInit();
    if (handle) handle->OnOpen(objs);
    if (handle) handle->OnUpdateText();
    if (!self || !handle) return;
    _allPanels.emplace_back(info.Name, handle);
    auto count = _allLayerCount.find(info.Layer);
    if (count != _allLayerCount.end()) ++count->second;
    else _allLayerCount.emplace(info.Layer, 0);
    handle->Setlayer(_allLayerCount[info.Layer]);
    Notify(_onPanelopen, info.Name);
}

// The panel stays recorded after closing, so the next OpenPanel needs no load.
void UIManager::ClosePanel(std::string_view panel) {
    UIBase* p = Find(panel);
    if (!p) {
        engine::Log::Error("UIManager ClosePanel: no loaded panel named {}", panel);
        return;
    }
    engine::Ref<UIManager> self(this);
    const std::string name(panel);
    p->OnClose();
    if (self) Notify(_onPanelclose, name);
}

void UIManager::DeletePanel(std::string_view panel, bool opennNew) {
    auto it = std::find_if(_allPanels.begin(), _allPanels.end(), [&](const auto& e) { return e.first == panel; });
    if (it == _allPanels.end()) return;
    // Copied before the erase, which destroys the entry's string. Listeners are told after the
    // erase, so they no longer find the panel; opennNew is merely handed on to them.
    const std::string name = it->first;
    if (UIBase* p = it->second.Get()) engine::Destroy(p->GetGameObject());
    _allPanels.erase(it);
    engine::Ref<UIManager> self(this);
    Notify(_onPaneldelete, name, opennNew);
    if (!self) return;
    const auto& infos = UIConfig::UIInfos();
    // Undoes the step of FinishLoad: after two loads the counter is 1, one deletion makes it 0,
    // and the next panel gets 1 again.
    if (auto info = infos.find(name); info != infos.end())
        if (auto count = _allLayerCount.find(info->second.Layer); count != _allLayerCount.end()) --count->second;
}

void UIManager::OpenOne(std::string_view panelName) {
    const std::string name(panelName);
    // Handles: a panel's close may delete another.
    const auto panels = _allPanels;
    // Calls OnClose directly rather than ClosePanel, so close listeners hear nothing. The panel
    // about to be opened is closed too if it is loaded.
    for (const auto& [n, panel] : panels)
        if (UIBase* p = panel.Get()) p->OnClose();
    OpenPanel(name, {});
}

void UIManager::UpdateText() {
    const auto panels = _allPanels;
    for (const auto& [n, panel] : panels)
        if (UIBase* p = panel.Get()) p->OnUpdateText();
}

// The three lists share one counter, so an id is not repeated between them, but it must be removed
// through the call that matches its list.
int UIManager::AddOpenCall(PanelCallback call) {
    _onPanelopen.emplace_back(_nextCallId, std::move(call));
    return _nextCallId++;
}

int UIManager::AddCloseCall(PanelCallback call) {
    _onPanelclose.emplace_back(_nextCallId, std::move(call));
    return _nextCallId++;
}

int UIManager::AddDeleteCall(DeleteCallback call) {
    _onPaneldelete.emplace_back(_nextCallId, std::move(call));
    return _nextCallId++;
}

namespace {
template <class L>
void RemoveId(L& list, int id) {
    list.erase(std::remove_if(list.begin(), list.end(), [id](const auto& e) { return e.first == id; }), list.end());
}
}  // namespace

void UIManager::RemoveOpenCall(int id) { RemoveId(_onPanelopen, id); }
void UIManager::RemoveCloseCall(int id) { RemoveId(_onPanelclose, id); }
void UIManager::RemoveDeleteCall(int id) { RemoveId(_onPaneldelete, id); }

bool UIManager::IsNormalScreen() const {
    const int w = engine::Screen::Width();
    const int h = engine::Screen::Height();
    if (w == 0) return true;
    // Integer division drops the fraction: 1920 by 1080 gives 1 and counts as normal, while 2400
    // by 1080 gives 2 and does not.
    return h / w < 2;
}

bool UIManager::IsIpadScreen() const {
    const int h = engine::Screen::Height();
    if (h == 0) return false;
    // Converted before dividing: 2048 by 1536 gives 1.3333, where integers would give 1.
    const float r = static_cast<float>(engine::Screen::Width()) / static_cast<float>(h);
    return HelperFunc::IsEqual(r, 1.3333334f, 0.1f);
}

// The layers stretch over the canvas, so their size delta is zero: the size is that of the
// computed rectangle (the same as the size delta for a layer with its anchors together).
glm::vec2 UIManager::GetCurSize() const {
    const engine::RectTransform* rt = _uiLayerRects[0].Get();
    return rt ? rt->Rect().Size() : glm::vec2(0.0f);
}

// Scales by the share of the screen height: 192 pixels of 1920 on a layer 1280 high give 128. A
// bad layer or a screen of zero height gives 0.
float UIManager::ScreenPixToUiHeight(int layer, float pixHeight) const {
    if (layer < 0 || layer >= 4 || !_uiLayerRects[layer]) return 0.0f;
    const int h = engine::Screen::Height();
    if (h == 0) return 0.0f;
    return pixHeight / static_cast<float>(h) * _uiLayerRects[layer]->Rect().height;
}

glm::vec3 UIManager::WoldPosToRectTransformPos(const glm::vec3& worldPos, const engine::RectTransform* rectTransform) const {
    glm::vec3 out(0.0f);
    const engine::Camera* camera = _uiCamera.Get();
    if (!camera || !rectTransform) return out;
    const glm::vec3 screen = camera->WorldToScreenPoint(worldPos);
    engine::ui::ScreenToWorldOnRect(*rectTransform, {screen.x, screen.y}, camera, out);
    return out;
}

// Only the first touch is asked about; without a touch the answer is false.
bool UIManager::IsInUI() const {
    if (engine::Input::TouchCount() == 0) return false;
    return engine::UIEventSystem::Get().IsPointerOverUI(engine::Input::GetTouch(0).fingerId);
}

int UIManager::GetActiveCount() const {
    int count = 0;
    for (const auto& [name, panel] : _allPanels) {
        const UIBase* p = panel.Get();
        if (name == UIConfig::kStartPanel || (p && p->GetGameObject()->ActiveInHierarchy())) ++count;
    }
    return count;
}

int UIManager::GetActivePanelCount() const {
    int count = 0;
    for (const auto& [name, panel] : _allPanels) {
        const UIBase* p = panel.Get();
        if (name != UIConfig::kMainPanel && p && p->GetGameObject()->ActiveSelf()) ++count;
    }
    return count;
}

engine::Camera* UIManager::UICamera() const { return _uiCamera.Get(); }
