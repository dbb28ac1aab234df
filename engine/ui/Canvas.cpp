#include "engine/ui/Canvas.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIEventSystem.h"
#include "engine/ui/UIStamp.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

namespace engine {

GLUESORT_REGISTER_COMPONENT(Canvas, Behaviour);
GLUESORT_REGISTER_ENUM(CanvasRenderMode, {{"ScreenSpaceOverlay", CanvasRenderMode::ScreenSpaceOverlay},
                                          {"ScreenSpaceCamera", CanvasRenderMode::ScreenSpaceCamera}});
GLUESORT_REGISTER_ENUM(CanvasScaleMode, {{"ConstantPixelSize", CanvasScaleMode::ConstantPixelSize},
                                         {"FitDesignSize", CanvasScaleMode::FitDesignSize}});

namespace {
std::vector<Canvas*>& EnabledCanvases() {
    // Built on first use, so it does not depend on the order in which static objects are
    // initialised.
    static std::vector<Canvas*> list;
    return list;
}
uint64_t g_enableCounter = 0;

int Depth(const Transform* t) {
    int d = 0;
    for (; t->Parent(); t = t->Parent()) ++d;
    return d;
}

// Whether a comes before b in a depth-first walk of one scene (parents before children,
// siblings in order).
bool TreeOrderLess(const Transform* a, const Transform* b) {
    int da = Depth(a), db = Depth(b);
    bool aAbove = false;
    for (; da > db; --da) a = a->Parent();
    for (; db > da; --db) b = b->Parent(), aAbove = true;
    // With a at depth 1 and b at depth 3, b climbs two levels; if it lands on a, then a is its
    // ancestor. Comparing a node with itself gives false, as a strict ordering for the sort
    // requires.
    if (a == b) return aAbove;  // one holds the other: the ancestor comes first
    while (a->Parent() != b->Parent()) a = a->Parent(), b = b->Parent();
    // Both nodes now share a parent or are both roots, so their sibling indices can be compared.
    return a->GetSiblingIndex() < b->GetSiblingIndex();
}
}  // namespace

void Canvas::Reflect(TypeBuilder<Canvas>& b) {
    // Only the settings are listed; scale factor, pixel size and element lists are worked out at
    // run time.
    b.Field("_renderMode", &Canvas::_renderMode);
    b.Field("_camera", &Canvas::_camera);
    b.Field("_planeDistance", &Canvas::_planeDistance);
    b.Field("_sortingOrder", &Canvas::_sortingOrder);
    b.Field("_scaleMode", &Canvas::_scaleMode);
    b.Field("_designSize", &Canvas::_designSize);
    b.Field("_constantScale", &Canvas::_constantScale);
}

void Canvas::RootCanvases(std::vector<Canvas*>& out) {
    out.clear();
    for (Canvas* c : EnabledCanvases()) {
        GameObject* p = c->GetGameObject()->ParentObject();
        // Nested canvases are left out because Collect does not stop at them: their graphics are
        // already in the outer canvas's list.
        if (!p || !p->GetComponentInParent<Canvas>()) out.push_back(c);
    }
    if (out.size() < 2) return;
    // Scene order is only looked up when two canvases share a sorting order.
    std::vector<Scene*> scenes;
    bool tie = false;
    for (size_t i = 0; i < out.size() && !tie; ++i)
        for (size_t j = i + 1; j < out.size() && !tie; ++j) tie = out[i]->_sortingOrder == out[j]->_sortingOrder;
    if (tie) scenes = ScenesForSearch();
    auto sceneIndex = [&scenes](const Canvas* c) {
        auto it = std::find(scenes.begin(), scenes.end(), c->GetGameObject()->GetScene());
        // A scene that is not found gives scenes.size(), which places its canvas after those of
        // listed scenes with the same sorting order.
        return it - scenes.begin();
    };
    std::stable_sort(out.begin(), out.end(), [&](const Canvas* a, const Canvas* b) {
        if (a->_sortingOrder != b->_sortingOrder) return a->_sortingOrder < b->_sortingOrder;
        const auto sa = sceneIndex(a), sb = sceneIndex(b);
        if (sa != sb) return sa < sb;
        // Objects outside every scene have no place in a tree to compare.
        if (static_cast<size_t>(sa) == scenes.size()) return a->_enableOrder < b->_enableOrder;
        return TreeOrderLess(a->GetTransform(), b->GetTransform());
    });
}

void Canvas::Awake() {
    // UpdateLayout does nothing without a RectTransform.
    if (!GetRectTransform()) GetGameObject()->AddComponent<RectTransform>();
}

void Canvas::OnEnable() {
    // A canvas on screen takes pointer events without the host having to ask for them.
    if (Engine* e = Engine::CurrentOrNull()) e->GetOrAddSystem<UIEventSystem>();
    _enableOrder = ++g_enableCounter;
    EnabledCanvases().push_back(this);
    detail::TouchUIStructure();
    _pixelSize = {0, 0};  // lay out again against whatever the screen is now
    UpdateLayout();
}

void Canvas::OnDisable() {
    // The list holds plain pointers, and RootCanvases would go on returning a canvas left in it.
    std::erase(EnabledCanvases(), this);
    detail::TouchUIStructure();
}

void Canvas::SetRenderMode(CanvasRenderMode m) {
    _renderMode = m;
    // The setter places nothing itself; the new mode shows after the next UpdateLayout, and
    // PixelSize reads zero until then.
    _pixelSize = {0, 0};
}

Camera* Canvas::WorldCamera() const { return _camera.Get(); }

void Canvas::SetWorldCamera(Camera* camera) {
    _camera = camera;
    _pixelSize = {0, 0};
}

Camera* Canvas::EffectiveCamera() const { return _renderMode == CanvasRenderMode::ScreenSpaceCamera ? _camera.Get() : nullptr; }

RectTransform* Canvas::GetRectTransform() const { return dynamic_cast<RectTransform*>(GetTransform()); }

glm::vec2 Canvas::Size() const {
    RectTransform* rt = GetRectTransform();
    return rt ? rt->Rect().Size() : glm::vec2(0.0f);
}

void Canvas::ForceLayout() {
    _pixelSize = {0, 0};
    // Comes before the elements' layout, which depends on the root's new size.
    UpdateLayout();
    if (RectTransform* rt = GetRectTransform()) rt->ForceLayout();
}

void Canvas::UpdateLayout() {
    RectTransform* rt = GetRectTransform();
    if (!rt) return;
    Camera* cam = EffectiveCamera();
    glm::ivec2 px = cam ? glm::ivec2(cam->PixelWidth(), cam->PixelHeight()) : glm::ivec2(Screen::Width(), Screen::Height());
    px = glm::max(px, glm::ivec2(1));
    float scale = _constantScale;
    if (_scaleMode == CanvasScaleMode::FitDesignSize && _designSize.x > 0 && _designSize.y > 0)
        scale = std::min(px.x / _designSize.x, px.y / _designSize.y);
    if (scale <= 0.0f) scale = 1.0f;
    _pixelSize = px;
    _scaleFactor = scale;
    rt->SetPivot({0.5f, 0.5f});
    rt->SetAsCanvasRoot(glm::vec2(px) / scale);

    // Placement: pixels for overlay, a plane filling the camera's view otherwise.
    glm::vec3 pos;
    glm::quat rot{1, 0, 0, 0};
    float worldPerUnit = scale;
    if (cam) {
        Transform* ct = cam->GetTransform();
        rot = ct->Rotation();
        pos = ct->Position() + ct->Forward() * _planeDistance;
        float worldHeight = cam->Orthographic() ? 2.0f * cam->OrthographicSize()
                                                : 2.0f * _planeDistance * std::tan(glm::radians(cam->FieldOfView()) * 0.5f);
        worldPerUnit = worldHeight / static_cast<float>(px.y) * scale;
    } else {
        pos = {px.x * 0.5f, px.y * 0.5f, 0.0f};
    }
    Transform* parent = rt->Parent();
    glm::vec3 ps = parent ? parent->LossyScale() : glm::vec3(1.0f);
    glm::vec3 localScale(worldPerUnit / (ps.x != 0 ? ps.x : 1), worldPerUnit / (ps.y != 0 ? ps.y : 1),
                         worldPerUnit / (ps.z != 0 ? ps.z : 1));
    // Written only on change, so that cached element matrices survive quiet frames.
    if (glm::any(glm::greaterThan(glm::abs(rt->LocalScale() - localScale), glm::vec3(1e-7f)))) rt->SetLocalScale(localScale);
    if (glm::any(glm::greaterThan(glm::abs(rt->Position() - pos), glm::vec3(1e-4f))) ||
        std::abs(std::abs(glm::dot(rt->Rotation(), rot)) - 1.0f) > 1e-6f)
        rt->SetPositionAndRotation(pos, rot);
}

const std::vector<Canvas::Element>& Canvas::Elements() {
    // The stamp is shared by all canvases, so a change in one makes the others rebuild at their
    // next call as well.
    if (_builtStamp != detail::g_uiStructureStamp) Rebuild();
    return _elements;
}

void Canvas::Rebuild() {
    // Both lists are cleared together, because elements hold indices into _groups.
    _elements.clear();
    _groups.clear();
    _builtStamp = detail::g_uiStructureStamp;
    Collect(*GetGameObject(), -1);
}

void Canvas::Collect(GameObject& go, int group) {
    if (!go.ActiveInHierarchy()) return;
    // Groups are looked for in a pass of their own, so a graphic listed before the group on the
    // same object still belongs to it.
    for (auto& c : go.Components()) {
        if (auto* g = dynamic_cast<CanvasGroup*>(c.get())) {
            if (g->IsActiveAndEnabled()) {
                _groups.push_back({g, group});
                // The parameter is a copy, so the new group covers this object and its children
                // but not its siblings.
                group = static_cast<int>(_groups.size()) - 1;
            }
        }
    }
    for (auto& c : go.Components())
        if (auto* gr = dynamic_cast<Graphic*>(c.get()))
            if (gr->IsActiveAndEnabled()) _elements.push_back({gr, group});
    for (auto& child : go.Children()) Collect(*child, group);
}

float Canvas::GroupAlpha(int group) const {
    float a = 1.0f;
    // A group with alpha 0.5 inside one with 0.8 gives 0.4.
    for (int g = group; g >= 0; g = _groups[g].parent) a *= _groups[g].group->Alpha();
    return a;
}

bool Canvas::GroupBlocksRaycasts(int group) const {
    for (int g = group; g >= 0; g = _groups[g].parent)
        if (!_groups[g].group->BlocksRaycasts()) return false;
    return true;
}

glm::mat4 Canvas::ViewProjection() const {
    if (Camera* cam = EffectiveCamera()) return cam->ProjectionMatrix() * cam->WorldToCameraMatrix();
    // An overlay canvas is placed in pixels, so the projection maps them directly: x from 0 to the
    // width becomes -1 to 1. It uses the size from the last layout.
    return glm::ortho(0.0f, static_cast<float>(_pixelSize.x), 0.0f, static_cast<float>(_pixelSize.y), -100000.0f, 100000.0f);
}

Ray Canvas::ScreenRay(const glm::vec2& screen) const {
    if (Camera* cam = EffectiveCamera()) return cam->ScreenPointToRay(glm::vec3(screen, 0.0f));
    // An overlay canvas is centred at z 0, so the ray starts far in front of it at the pixel's own
    // x and y and runs straight along z.
    return Ray(glm::vec3(screen, -100000.0f), glm::vec3(0, 0, 1));
}

}  // namespace engine
