#pragma once
#include "game/ui/UIBase.h"

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/TypeBuilderFwd.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <array>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {
class Camera;
class CanvasGroup;
class GameObject;
class RawImage;
class RectTransform;
class Transform;
}  // namespace engine
class UIInfo;

/// Owns the interface: the four layer objects, every panel loaded so far (each loaded once, from
/// its template, the first time it is asked for), their opening, closing and deleting with the
/// listeners told of each, and the screen-shape and world-to-interface questions.
class UIManager : public engine::Behaviour, public UIPanelHost {
public:
    using PanelCallback = std::function<void(const std::string&)>;
    using DeleteCallback = std::function<void(const std::string&, bool)>;

    /// The manager bound by OnInit, or null.
    static UIManager* Instance() { return instance.Get(); }

    /// Binds the interface camera "UICamera" and the layers "UILayer1".."UILayer4" below this object.
    void OnInit();

    /// Shows the panel: at once when loaded, else after its template has loaded (a later frame).
    void OpenPanel(std::string_view panelName, const UIArgs& objs = {});
    /// Hides a loaded panel and tells the close listeners.
    void ClosePanel(std::string_view panel);
    /// Destroys a loaded panel and forgets it.
    void DeletePanel(std::string_view panel, bool opennNew) override;
    /// The loaded panel of that name, or null.
    UIBase* GetPanelTrans(std::string_view panelName) const;
    /// Closes every loaded panel, then opens the named one.
    void OpenOne(std::string_view panelName);
    /// Refreshes the texts of every loaded panel.
    void UpdateText();

    /// Listeners of opens, closes and deletes; the id returned removes the listener again.
    int AddOpenCall(PanelCallback call);
    void RemoveOpenCall(int id);
    int AddCloseCall(PanelCallback call);
    void RemoveCloseCall(int id);
    int AddDeleteCall(DeleteCallback call);
    void RemoveDeleteCall(int id);

    /// Not a long screen: the height holds the width fewer than two whole times.
    bool IsNormalScreen() const override;
    /// Width to height near 4:3.
    bool IsIpadScreen() const;
    /// The first layer's size in canvas units: the interface's size.
    glm::vec2 GetCurSize() const;
    /// A height in screen pixels in canvas units of the layer.
    float ScreenPixToUiHeight(int layer, float pixHeight) const;
    /// The point of the rectangle's plane under the world point as the interface camera sees it.
    glm::vec3 WoldPosToRectTransformPos(const glm::vec3& worldPos, const engine::RectTransform* rectTransform) const;
    /// True when the first touch is over an interface element.
    bool IsInUI() const;
    /// Loaded panels active in the scene, the start panel always counted.
    int GetActiveCount() const;
    /// Loaded panels other than the level panel whose own object is active.
    int GetActivePanelCount() const;

    /// The layer objects, in order (null where missing).
    const std::array<engine::Ref<engine::GameObject>, 4>& UILayers() const { return _uiLayers; }
    const std::array<engine::Ref<engine::RectTransform>, 4>& UILayerRects() const { return _uiLayerRects; }
    engine::Camera* UICamera() const;
    /// The logo at full opacity with the picture "logo_en".
    void InitLogo();
    /// The logo's exit: its picture grows to three times its size while the logo fades out over 1 s.
    void SetLogoState();
    /// Replaces the background effect with the template "Effects/" + eftName under EffectTr.
    engine::Routine LoadBgEffect(std::string eftName);
    /// Initialises every loaded panel again, then plays the logo's exit.
    void OnDataLoadEnd();

    /// Scene parts of the logo, the finger picture and the background effect.
    engine::Ref<engine::Transform> EffectTr;
    engine::Ref<engine::GameObject> EffectGo;
    engine::Ref<engine::CanvasGroup> LogoGroup;
    engine::Ref<engine::RawImage> LogoImg;
    engine::Ref<engine::RectTransform> Finger;
    static void Reflect(engine::TypeBuilder<UIManager>& b);

    /// Loaded panels in the order they were loaded.
    const std::vector<std::pair<std::string, engine::Ref<UIBase>>>& AllPanels() const { return _allPanels; }
    /// Per layer index, the sibling index given to the panel loaded last into it.
    const std::map<int, int>& AllLayerCount() const { return _allLayerCount; }

protected:
    void OnDestroy() override;
    /// Moves the finger picture with the pointer while the interface is hidden.
    void Update() override;

private:
    static const bool _hostsPanels;

    engine::Routine LoadPanel(UIInfo info, UIArgs objs);
    void FinishLoad(const UIInfo& info, engine::GameObject* clone, const UIArgs& objs);
    UIBase* Find(std::string_view name) const;
    template <class F, class... A>
    static void Notify(const std::vector<std::pair<int, F>>& list, A&&... args);

    inline static engine::Ref<UIManager> instance;

    std::array<engine::Ref<engine::GameObject>, 4> _uiLayers;
    std::array<engine::Ref<engine::RectTransform>, 4> _uiLayerRects;
    engine::Ref<engine::Camera> _uiCamera;
    std::vector<std::pair<std::string, engine::Ref<UIBase>>> _allPanels;
    std::map<int, int> _allLayerCount;
    std::map<std::string, engine::RoutineHandle, std::less<>> _loading;  // templates on their way
    int _nextCallId = 1;
    std::vector<std::pair<int, PanelCallback>> _onPanelopen;
    std::vector<std::pair<int, PanelCallback>> _onPanelclose;
    std::vector<std::pair<int, DeleteCallback>> _onPaneldelete;
    int _bgEffectTicket = 0;  // the latest background effect load; older ones land nothing
};
