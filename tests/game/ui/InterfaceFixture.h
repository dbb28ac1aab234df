#pragma once
// A small interface on the 750 x 1334 design screen: an overlay canvas with the panel manager and
// its four layers, an interface camera, and a store of panel templates written by the test. A
// recording panel notes the manager's calls, and the manager's listeners note theirs, in one journal.
#include "ui/UIBase.h"
#include "ui/UIManager.h"

#include "engine/assets/AssetStore.h"
#include "engine/assets/AssetSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIEventSystem.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace interface_test {

inline std::vector<std::string>& Journal() {
    static std::vector<std::string> j;
    return j;
}

/// A panel that writes each step the manager calls into the journal.
class RecordingPanel : public UIBase {
public:
    void OnInit() override { Journal().push_back("OnInit"); }
    void OnOpen(const UIArgs& objs) override {
        UIBase::OnOpen(objs);
        Journal().push_back("OnOpen");
    }
    void OnClose() override {
        UIBase::OnClose();
        Journal().push_back("OnClose");
    }
    void OnUpdateText() override { Journal().push_back("OnUpdateText"); }
    void OnPlayAudio(const std::string& audioId) override { Journal().push_back("audio:" + audioId); }

    // The pointer hooks, for the tests.
    using UIBase::AddBtnFlowlightEffect;
    using UIBase::AddClickEvent;
    using UIBase::AddDragEndEvent;
    using UIBase::AddDragEvent;
    using UIBase::AddDragStartEvent;
    using UIBase::AddPointDownEvent;
    using UIBase::AddPointUpEvent;
};

/// A template whose root stretches over its layer and carries the recording panel.
inline const std::string kRecordingTemplate =
    R"({"name": "Panel", "components": [{"type": "RectTransform", "_anchorMin": [0, 0], "_anchorMax": [1, 1],
        "_anchoredPosition": [12, 34], "_sizeDelta": [-50, -60]}, {"type": "RecordingPanel"}]})";

class InterfaceTest : public ::testing::Test {
protected:
    /// Templates by panel name; a name left out has no file, an empty text a broken one.
    explicit InterfaceTest(const std::map<std::string, std::string>& templates = {{"UIStartPanel", kRecordingTemplate},
                                                                                  {"UIMainPanel", kRecordingTemplate},
                                                                                  {"UISucessPanel", kRecordingTemplate},
                                                                                  {"UIFailPanel", "{ \"name\": "}}) {
        for (const auto& [name, text] : templates) dir.Write("UI/Prefabs/" + name + ".template.json", text);
        dir.Write("Flowlight.mat.json", R"({"shader": "UI/Flowlight", "floats": {"_XOffset": 0}})");
        store = std::make_unique<engine::AssetStore>(dir.Path().string());
        engine::AssetStore::SetCurrent(store.get());
        engine.AddSystem<engine::AssetSystem>(engine, *store);
        engine::Screen::SetSize(750, 1334);
        engine::Input::Get().SetScreenSize(750, 1334);
        engine::UIEventSystem::Get();
        Journal().clear();

        engine::GameObject* cameraObject = engine::GameObject::Create("UICamera");
        cameraObject->AddComponent<engine::Camera>()->SetOrthographic(true);
        engine::GameObject* root = engine::GameObject::Create("Canvas");
        canvas = root->AddComponent<engine::Canvas>();
        root->AddComponent<engine::GraphicRaycaster>();
        for (const char* name : {"UILayer1", "UILayer2", "UILayer3", "UILayer4"}) {
            engine::GameObject* layer = engine::GameObject::Create(name, root->GetTransform());
            auto* rt = layer->AddComponent<engine::RectTransform>();
            rt->SetAnchors({0, 0}, {1, 1});
            rt->SetSizeDelta({0, 0});
        }
        ui = root->AddComponent<UIManager>();
        ui->OnInit();
        ui->AddOpenCall([](const std::string& n) { Journal().push_back("open:" + n); });
        ui->AddCloseCall([](const std::string& n) { Journal().push_back("close:" + n); });
        ui->AddDeleteCall(
            [](const std::string& n, bool openNew) { Journal().push_back("delete:" + n + (openNew ? ":new" : "")); });
        Frame();
    }
    ~InterfaceTest() override { engine::AssetStore::SetCurrent(nullptr); }

    void Frame() { engine.Frame(1.0 / 60.0); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    /// Opens a panel and lets its template arrive.
    RecordingPanel* Load(const std::string& name) {
        ui->OpenPanel(name);
        Frames(3);
        return dynamic_cast<RecordingPanel*>(ui->GetPanelTrans(name));
    }
    /// An element of a panel centred at an anchored position of the screen's centre.
    engine::GameObject* Element(const std::string& name, engine::Transform* parent, glm::vec2 pos, glm::vec2 size) {
        engine::GameObject* go = engine::GameObject::Create(name, parent);
        auto* rt = go->AddComponent<engine::RectTransform>();
        rt->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
        rt->SetAnchoredPosition(pos);
        rt->SetSizeDelta(size);
        go->AddComponent<engine::Image>();
        return go;
    }
    static glm::vec2 At(glm::vec2 p) { return p + glm::vec2(375.0f, 667.0f); }
    void Push(engine::PointerAction a, glm::vec2 p, int finger = -1) { engine::Input::Get().Push({a, p, finger}); }
    void Press(glm::vec2 p, int finger = -1) { Push(engine::PointerAction::Down, p, finger), Frame(); }
    void Move(glm::vec2 p, int finger = -1) { Push(engine::PointerAction::Move, p, finger), Frame(); }
    void Release(glm::vec2 p, int finger = -1) { Push(engine::PointerAction::Up, p, finger), Frame(); }

    TempDir dir;
    std::unique_ptr<engine::AssetStore> store;
    engine::Engine engine;
    engine::Canvas* canvas = nullptr;
    UIManager* ui = nullptr;
};

}  // namespace interface_test
