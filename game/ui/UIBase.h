#pragma once
#include "engine/core/Behaviour.h"
#include "engine/ui/PointerEvent.h"

#include <any>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

/// The opaque values handed to a panel when it opens.
using UIArgs = std::vector<std::any>;

/// Base of every panel: the steps the panel manager calls (initialise, open, close, refresh
/// texts, delete) and the pointer hooks a panel puts on its elements.
struct UISettingSwitches;

/// The sound id the panels hand to OnPlayAudio for their clicks.
inline constexpr const char* kClickAudioId = "1009";
/// The sound id a panel hands to OnPlayAudio as it closes or is deleted; it has no sound.
inline constexpr const char* kCloseAudioId = "1005";

/// What a panel asks of the panel manager that holds it: the manager opens panels and a panel has
/// it delete itself, so the panel knows the manager only through this. The manager installs the
/// lookup.
class UIPanelHost {
public:
    /// The panel manager bound now, or null.
    static UIPanelHost* Current() { return _current ? _current() : nullptr; }

    /// Destroys a loaded panel and forgets it.
    virtual void DeletePanel(std::string_view panel, bool opennNew) = 0;
    /// Not a long screen: the height holds the width fewer than two whole times.
    virtual bool IsNormalScreen() const = 0;

protected:
    using Lookup = UIPanelHost* (*)();
    static bool SetLookup(Lookup lookup) {
        _current = lookup;
        return true;
    }
    ~UIPanelHost() = default;

private:
    inline static Lookup _current = nullptr;
};

class UIBase : public engine::Behaviour {
public:
    using GoCallback = std::function<void(engine::GameObject*)>;
    using DragCallback = std::function<void(engine::GameObject*, const engine::PointerEvent&)>;

    /// The panel's name in the panel table; set by the panel manager before OnInit.
    std::string PanelName;

    /// Once, after the panel's template has been cloned.
    virtual void OnInit() {}
    /// At every open: shows the panel.
    virtual void OnOpen(const UIArgs& objs);
    /// Hides the panel.
    virtual void OnClose();
    /// At every open, after OnOpen, and when the manager refreshes texts.
    virtual void OnUpdateText() {}
    /// Has the manager destroy the panel.
    virtual void OnDelete(bool openNew);
    /// Sound hooks: a panel click's id (kClickAudioId) plays the click cue; other ids make no sound.
    virtual void OnPlayAudio(const std::string& audioId);
    virtual void OnStopAudio(const std::string& /*audioId*/) {}
    /// A sub-template asked for with InitPanel has been cloned.
    virtual void OnLoadSucess(const std::string& /*pName*/, engine::GameObject* /*go*/, const UIArgs& /*objs*/) {}

    /// Puts the panel at that index among its layer's children.
    void Setlayer(int layer);

protected:
    /// Clicks on go call clickCall(go) and then play audioId; with isAni a press shrinks go (or its
    /// first child with isChild) to 0.9 and the release brings it back.
    void AddClickEvent(engine::GameObject* go, GoCallback clickCall, bool isAni, bool isChild, std::string audioId);
    void AddPointDownEvent(engine::GameObject* go, GoCallback enterCall);
    void AddPointUpEvent(engine::GameObject* go, GoCallback exitCall);
    void AddPointEnterEvent(engine::GameObject* go, GoCallback enterCall);
    void AddPointExitEvent(engine::GameObject* go, GoCallback exitCall);
    void AddDragStartEvent(engine::GameObject* go, DragCallback dragStartCall);
    void AddDragEvent(engine::GameObject* go, DragCallback dragCall);
    void AddDragEndEvent(engine::GameObject* go, DragCallback dragEndCall);

    /// Clicks (pressed animation, the click sound) on the settings button and the four switch pictures.
    void AddSwitchClicks(const std::shared_ptr<UISettingSwitches>& switches);

    /// Loads path + panelName, clones it under tr filling it, then calls OnLoadSucess.
    void InitPanel(const std::string& path, const std::string& panelName, engine::Transform* tr, UIArgs objs);
    /// On long screens moves tr down 40 units and shows its child "Mask".
    void OnAdaptation(engine::Transform* tr);
    /// Gives btn a looping flow-light highlight, unless it has one.
    void AddBtnFlowlightEffect(engine::GameObject* btn, bool isneedMask);
};
