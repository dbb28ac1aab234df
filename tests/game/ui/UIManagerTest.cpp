// The panel manager over templates written by the test: the panel table, loading on a later
// frame, the order of the panel's steps and the listeners, reopening, deleting, and bad names
// and files.
#include "InterfaceFixture.h"

#include "ui/UIConfig.h"

#include "engine/core/TypeRegistry.h"

// Registers the test's recording panel with UIBase as its base type, which ties the templates
// written by the test to the type the manager works with.
GLUESORT_REGISTER_COMPONENT(interface_test::RecordingPanel, UIBase);

namespace interface_test {
namespace {

using Steps = std::vector<std::string>;

TEST(UIConfig, ThePanelTableAndTheStoreFolders) {
    const auto& infos = UIConfig::UIInfos();
    // The numbers are indexes into UILayers(), counted from zero. Comparing the sizes first
    // catches a panel added to the table, and the loop then catches a missing or renamed one. A
    // new panel therefore needs an entry here as well.
    const std::map<std::string, int> expected{
        {"UIStartPanel", 1}, {"UIMainPanel", 2}, {"UISucessPanel", 3}, {"UIFailPanel", 3}, {"UIComfortSheet", 2}};
    ASSERT_EQ(infos.size(), expected.size());
    for (const auto& [name, layer] : expected) {
        // This has to be an assertion, since at() below throws for a name that is not in the
        // table.
        ASSERT_TRUE(infos.count(name)) << name;
        EXPECT_EQ(infos.at(name).Name, name);
        EXPECT_EQ(infos.at(name).Layer, layer) << name;
    }
    EXPECT_EQ(UIConfig::UIPath, "UI/Prefabs/");
    EXPECT_EQ(UIConfig::AtlasPath, "UI/Atlas/");
    EXPECT_EQ(UIConfig::UITexturePath, "UI/Texture/");
}

TEST_F(InterfaceTest, AFirstOpenShowsThePanelAtALaterFrameInItsLayer) {
    ui->OpenPanel("UIStartPanel");
    EXPECT_EQ(ui->GetPanelTrans("UIStartPanel"), nullptr) << "nothing happens within the call";
    EXPECT_TRUE(Journal().empty());
    // The open call merely starts the load, and the panel arrives while frames run. The journal
    // then shows the fixed order: the panel is set up, opened and given its texts, and the open
    // listeners hear of it last.
    Frames(3);
    UIBase* panel = ui->GetPanelTrans("UIStartPanel");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(Journal(), (Steps{"OnInit", "OnOpen", "OnUpdateText", "open:UIStartPanel"}));
    EXPECT_EQ(panel->PanelName, "UIStartPanel");
    EXPECT_EQ(panel->Name(), "UIStartPanel");
    engine::Transform* t = panel->GetTransform();
    EXPECT_EQ(t->Parent(), ui->UILayers()[1]->GetTransform());
    EXPECT_EQ(t->GetSiblingIndex(), 0);
    auto* rt = dynamic_cast<engine::RectTransform*>(t);
    EXPECT_EQ(rt->AnchoredPosition(), glm::vec2(0.0f));
    // A size delta of zero is measured against the anchors, so together with the zero position it
    // leaves no offset from them.
    EXPECT_EQ(rt->SizeDelta(), glm::vec2(0.0f)) << "the panel covers its whole layer";
    // With one panel in the layer this reads 0, the same as the panel's sibling index. It is not
    // the number of panels.
    EXPECT_EQ(ui->AllLayerCount().at(1), 0);
}

TEST_F(InterfaceTest, ALoadedPanelReopensWithinTheCallWithoutASecondObject) {
    ASSERT_NE(Load("UIStartPanel"), nullptr);
    Journal().clear();
    ui->ClosePanel("UIStartPanel");
    // Closing switches the object off but keeps the panel loaded, so the lookup still finds it.
    // That is what lets the next open finish without a load.
    EXPECT_FALSE(ui->GetPanelTrans("UIStartPanel")->GetGameObject()->ActiveSelf());
    Journal().clear();
    ui->OpenPanel("UIStartPanel");
    // No frame has run since the open. OnInit is absent because it belongs to the first load,
    // while opening and refreshing the texts are repeated.
    EXPECT_EQ(Journal(), (Steps{"OnOpen", "OnUpdateText", "open:UIStartPanel"}));
    EXPECT_TRUE(ui->GetPanelTrans("UIStartPanel")->GetGameObject()->ActiveSelf());
    EXPECT_EQ(ui->UILayers()[1]->GetTransform()->ChildCount(), 1);
    EXPECT_EQ(ui->AllLayerCount().at(1), 0);
}

TEST_F(InterfaceTest, ClosingTellsThePanelThenTheListeners) {
    ASSERT_NE(Load("UIStartPanel"), nullptr);
    Journal().clear();
    ui->ClosePanel("UIStartPanel");
    // The sound request comes before the panel's own step, and the close listeners come last, so a
    // listener sees a panel that has already run OnClose.
    EXPECT_EQ(Journal(), (Steps{"audio:1005", "OnClose", "close:UIStartPanel"}));
}

TEST_F(InterfaceTest, TwoOpensBeforeTheTemplateArrivesMakeOnePanel) {
    ui->OpenPanel("UIMainPanel");
    // The second request arrives while the first is still pending, and the third one after the
    // panel exists. All three must end in one object, one OnInit and one entry in the manager.
    ui->OpenPanel("UIMainPanel");
    Frames(3);
    ui->OpenPanel("UIMainPanel");
    EXPECT_EQ(ui->UILayers()[2]->GetTransform()->ChildCount(), 1);
    EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "OnInit"), 1);
    EXPECT_EQ(ui->AllPanels().size(), 1u);
}

TEST_F(InterfaceTest, DeletingForgetsThePanelAndFreesItsPlaceInTheLayer) {
    ASSERT_NE(Load("UISucessPanel"), nullptr);
    ASSERT_NE(Load("UIStartPanel"), nullptr);
    Journal().clear();
    // The flag passed here reaches the delete listeners, where it is recorded as "new". OnClose
    // does not run on this path, so a panel cannot rely on it for its last clean-up.
    ui->GetPanelTrans("UISucessPanel")->OnDelete(true);
    EXPECT_EQ(Journal(), (Steps{"audio:1005", "delete:UISucessPanel:new"}));
    EXPECT_EQ(ui->GetPanelTrans("UISucessPanel"), nullptr);
    // The manager forgets the panel within the call, but its object is looked for in the layer
    // after a frame has passed.
    Frame();
    EXPECT_EQ(ui->UILayers()[3]->GetTransform()->ChildCount(), 0);
    // Loaded again, it takes the first place of its layer once more.
    RecordingPanel* again = Load("UISucessPanel");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetTransform()->GetSiblingIndex(), 0);
    EXPECT_EQ(ui->AllLayerCount().at(3), 0);
}

TEST_F(InterfaceTest, OpenOneClosesEveryLoadedPanelThenOpensTheNamedOne) {
    for (const char* name : {"UIStartPanel", "UIMainPanel", "UISucessPanel"}) ASSERT_NE(Load(name), nullptr) << name;
    // One panel is closed beforehand to show that OpenOne does not skip it: all three loaded
    // panels run OnClose, the named one included, and then the named one opens again.
    ui->ClosePanel("UISucessPanel");
    Journal().clear();
    ui->OpenOne("UIMainPanel");
    EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "OnClose"), 3) << "closed ones run their close again";
    EXPECT_EQ(std::vector<std::string>(Journal().end() - 3, Journal().end()),
              (Steps{"OnOpen", "OnUpdateText", "open:UIMainPanel"}));
    EXPECT_EQ(ui->GetActivePanelCount(), 0);
    EXPECT_EQ(ui->GetActiveCount(), 2) << "the level panel, and the start panel always";
    // UpdateText reaches the three loaded panels, two of which are closed at this point, so a
    // panel's OnUpdateText must cope with being inactive.
    Journal().clear();
    ui->UpdateText();
    EXPECT_EQ(Journal(), Steps(3, "OnUpdateText"));
}

TEST_F(InterfaceTest, ARemovedListenerHearsNoMore) {
    int heard = 0;
    // The listener holds a reference to the local counter, so it must be removed before the test
    // ends or not be called afterwards. The id returned here is the handle for removing it.
    const int id = ui->AddOpenCall([&](const std::string&) { ++heard; });
    ASSERT_NE(Load("UIStartPanel"), nullptr);
    EXPECT_EQ(heard, 1);
    ui->RemoveOpenCall(id);
    // The panel is already loaded, so this open completes within the call and the counter can be
    // checked without running frames.
    ui->OpenPanel("UIStartPanel");
    EXPECT_EQ(heard, 1);
}

TEST_F(InterfaceTest, UnknownNamesAreLoggedAndChangeNothing) {
    engine::LogCapture log;
    ui->OpenPanel("UIGuidePanel");
    // The frames give a wrongly started load time to show up as a second error or a panel before
    // the count is taken.
    Frames(3);
    ASSERT_EQ(log.Count(engine::LogLevel::Error), 1u);
    EXPECT_EQ(log.Entries().back().text, "UIConfig not contain panelName=UIGuidePanel");
    ui->ClosePanel("UIGuidePanel");
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 2u) << "closing a panel that is not loaded is an error";
    ui->DeletePanel("UIGuidePanel", false);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 2u) << "deleting one is nothing";
    EXPECT_EQ(ui->GetPanelTrans("UIGuidePanel"), nullptr);
    EXPECT_TRUE(ui->AllPanels().empty());
    EXPECT_TRUE(Journal().empty()) << "no panel step and no listener";
}

// The panel whose template is bad and a word for the kind of fault, used in failure messages.
struct BadTemplate {
    const char* panel;
    const char* what;
};

class BadTemplateTest : public InterfaceTest, public ::testing::WithParamInterface<BadTemplate> {
protected:
    BadTemplateTest()
        : InterfaceTest({{"UIStartPanel", kRecordingTemplate}, {"UIFailPanel", "{ \"name\": "}, {"UISucessPanel", ""}}) {}
};

// A missing or broken template: one error naming its path, no panel and no listener, the rest
// of the interface goes on; a later open tries again.
TEST_P(BadTemplateTest, IsOneErrorNamingThePathAndTheInterfaceGoesOn) {
    const std::string path = std::string("UI/Prefabs/") + GetParam().panel;
    engine::LogCapture log;
    ui->OpenPanel(GetParam().panel);
    Frames(3);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1u) << GetParam().what;
    bool named = false;
    for (const auto& e : log.Entries())
        named = named || (e.level >= engine::LogLevel::Error && e.text.find(path) != std::string::npos);
    EXPECT_TRUE(named) << GetParam().what;
    EXPECT_EQ(ui->GetPanelTrans(GetParam().panel), nullptr);
    EXPECT_TRUE(Journal().empty());
    log.Clear();
    ui->OpenPanel(GetParam().panel);
    Frames(3);
    EXPECT_GE(log.Count(engine::LogLevel::Warning), 1u) << "the load is tried again, and fails again";
    EXPECT_EQ(ui->GetPanelTrans(GetParam().panel), nullptr);
    EXPECT_NE(Load("UIStartPanel"), nullptr) << "the other panels still open";
}

INSTANTIATE_TEST_SUITE_P(Files, BadTemplateTest,
                         ::testing::Values(BadTemplate{"UIMainPanel", "missing"}, BadTemplate{"UIFailPanel", "malformed"},
                                           BadTemplate{"UISucessPanel", "empty"}));

struct ScreenShape {
    int width, height;
    bool normal, ipad;
};

class ScreenShapeTest : public InterfaceTest, public ::testing::WithParamInterface<ScreenShape> {};

TEST_P(ScreenShapeTest, NormalAndTabletShapes) {
    const ScreenShape s = GetParam();
    // The manager already exists when the size changes, so its answers have to follow the current
    // screen size and not one kept from its start.
    engine::Screen::SetSize(s.width, s.height);
    EXPECT_EQ(ui->IsNormalScreen(), s.normal) << s.width << "x" << s.height;
    EXPECT_EQ(ui->IsIpadScreen(), s.ipad) << s.width << "x" << s.height;
}

INSTANTIATE_TEST_SUITE_P(Shapes, ScreenShapeTest,
                         ::testing::Values(ScreenShape{1080, 1920, true, false}, ScreenShape{1080, 2160, false, false},
                                           ScreenShape{1080, 2340, false, false}, ScreenShape{1125, 2436, false, false},
                                           ScreenShape{750, 1334, true, false}, ScreenShape{2048, 1536, true, true},
                                           ScreenShape{1536, 2048, true, false}, ScreenShape{1024, 768, true, true},
                                           ScreenShape{1250, 1000, true, true}, ScreenShape{1400, 1000, true, true},
                                           ScreenShape{1200, 1000, true, false}, ScreenShape{1500, 1000, true, false}));

}  // namespace
}  // namespace interface_test
