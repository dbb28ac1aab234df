// The comfort settings sheet through the real panels: reached from the start and the level
// panel, stored under its own keys only, kept over a restart, larger texts and buttons, the
// frame cap, and every button of the panels at least a thumb's size at the design screen.
#include "ComfortRun.h"

#include "ui/ComfortMgr.h"
#include "ui/EventTriggerListener.h"
#include "ui/UIComfortSheet.h"

#include "engine/platform/FramePacing.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace comfort {
namespace {

// 48 dp on a phone 360 dp wide, at the 750 pixels of the design width.
constexpr float kThumb = 48.0f * 750.0f / 360.0f;

UIComfortSheet* Sheet(ComfortRun& run) { return dynamic_cast<UIComfortSheet*>(run.Panel("UIComfortSheet")); }

void Flip(ComfortRun& run, const char* row) { run.TapPanel("UIComfortSheet", (std::string("Active/Card/") + row).c_str()); }

const char* const kSeedKeys[] = {"KeyLevel", "KeyCoin", "KeySound", "KeyShock", "KeyLanguage"};

TEST(ComfortSheet, OpensFromBothPanelsStoresItsOwnKeysAndKeepsThemOverARestart) {
    TempDir data;
    std::map<std::string, std::string> seedBefore;
    {
        ComfortRun run({}, data.Root());
        ASSERT_TRUE(run.StartGame());
        engine::SettingsStore& store = run.Host().Settings();
        for (const char* key : kSeedKeys) seedBefore[key] = store.HasKey(key) ? std::to_string(store.GetInt(key, -7)) : "-";
        for (const std::string& key : {ComfortSettings::KeyHoldFree, ComfortSettings::KeyReducedMotion,
                                       ComfortSettings::KeyLargeText, ComfortSettings::KeyFrameCap})
            EXPECT_FALSE(store.HasKey(key)) << key << ": nothing is stored until the player chooses";

        // From the start panel: the sheet opens over it and a press on it does not start the level.
        ASSERT_TRUE(run.OpenSheetFrom("UIStartPanel"));
        EXPECT_EQ(Sheet(run)->LabelOf("HoldFree"), "TAP TO COLLECT: OFF");
        Flip(run, "HoldFree");
        Flip(run, "ReducedMotion");
        EXPECT_EQ(run.State(), GameState::LevelStart);
        EXPECT_EQ(Sheet(run)->LabelOf("HoldFree"), "TAP TO COLLECT: ON");
        EXPECT_EQ(Sheet(run)->LabelOf("ReducedMotion"), "REDUCED MOTION: ON");
        run.TapPanel("UIComfortSheet", "Active/Card/Done");
        EXPECT_FALSE(run.PanelOpen("UIComfortSheet"));

        // From the level panel: a press on the sheet does not reach the board.
        ASSERT_TRUE(run.Play());
        ASSERT_TRUE(run.OpenSheetFrom("UIMainPanel"));
        Flip(run, "FrameCap");
        EXPECT_FALSE(Bead::Instance()->GetInputCtrl()->IsCheckOn()) << "tap-to-collect is on, yet the tap did not collect";
        EXPECT_EQ(Sheet(run)->LabelOf("FrameCap"), "FRAME CAP: 60 FPS");
        const engine::Text* tip =
            HelperFunc::FindComponent<engine::Text>(run.Panel("UIMainPanel")->GetGameObject(), "Active/Tip/Text");
        ASSERT_NE(tip, nullptr);
        EXPECT_EQ(tip->GetText(), "TAP TO POUR THE GLUE") << "the pour tip says what the finger does";
        Flip(run, "HoldFree");
        EXPECT_EQ(tip->GetText(), "HOLD TO POUR THE GLUE");
        Flip(run, "HoldFree");
        EXPECT_TRUE(ComfortSettings::HoldFree());
        EXPECT_EQ(store.GetInt(ComfortSettings::KeyHoldFree, -1), 1);
        EXPECT_EQ(store.GetInt(ComfortSettings::KeyReducedMotion, -1), 1);
        EXPECT_EQ(store.GetInt(ComfortSettings::KeyFrameCap, -1), 60);
        EXPECT_FALSE(store.HasKey(ComfortSettings::KeyLargeText));
        for (const char* key : kSeedKeys)
            EXPECT_EQ(store.HasKey(key) ? std::to_string(store.GetInt(key, -7)) : "-", seedBefore[key]) << key;
    }
    engine::FramePacing::SetCap(0);
    ComfortRun again({}, data.Root());
    ASSERT_TRUE(again.StartGame());
    EXPECT_EQ(engine::FramePacing::Cap(), 60) << "the stored cap reaches the host at start-up";
    ASSERT_TRUE(again.OpenSheetFrom("UIStartPanel"));
    EXPECT_EQ(Sheet(again)->LabelOf("HoldFree"), "TAP TO COLLECT: ON");
    EXPECT_EQ(Sheet(again)->LabelOf("ReducedMotion"), "REDUCED MOTION: ON");
    EXPECT_EQ(Sheet(again)->LabelOf("LargeText"), "LARGER TEXT: OFF");
    EXPECT_EQ(Sheet(again)->LabelOf("FrameCap"), "FRAME CAP: 60 FPS");
    engine::FramePacing::SetCap(0);
}

TEST(ComfortSheet, TheFrameCapGoesRoundNoneSixtyThirty) {
    ComfortRun run;
    ASSERT_TRUE(run.StartGame());
    ASSERT_TRUE(run.OpenSheetFrom("UIStartPanel"));
    std::vector<int> caps;
    for (int i = 0; i < 3; ++i) {
        Flip(run, "FrameCap");
        caps.push_back(engine::FramePacing::Cap());
    }
    EXPECT_EQ(caps, (std::vector<int>{60, 30, 0}));
    EXPECT_EQ(Sheet(run)->LabelOf("FrameCap"), "FRAME CAP: NONE");
}

// Every element of a panel that takes presses, with its size on the design screen.
std::vector<std::pair<std::string, glm::vec2>> Buttons(engine::GameObject* root) {
    std::vector<std::pair<std::string, glm::vec2>> out;
    std::function<void(engine::GameObject*)> walk = [&](engine::GameObject* go) {
        auto* rect = dynamic_cast<engine::RectTransform*>(go->GetTransform());
        // Full-screen catchers (stretched over the panel) take presses but are not buttons.
        if (go->GetComponent<EventTriggerListener>() && rect && rect->AnchorMin() == rect->AnchorMax())
            out.emplace_back(go->Name(), rect->Rect().Size());
        for (int i = 0; i < go->GetTransform()->ChildCount(); ++i) walk(go->GetTransform()->GetChild(i)->GetGameObject());
    };
    walk(root);
    return out;
}

TEST(LargerText, PanelsTextsAndButtonsGrowByAQuarterAndComeBack) {
    ComfortRun run;
    ASSERT_TRUE(run.StartGame());
    ASSERT_TRUE(run.Play());
    engine::GameObject* panel = run.Panel("UIMainPanel")->GetGameObject();
    auto* restart = dynamic_cast<engine::RectTransform*>(run.PanelPart("UIMainPanel", "Active/Restart")->GetTransform());
    const engine::Text* level = HelperFunc::FindComponent<engine::Text>(panel, "Active/Top/Level");
    ASSERT_TRUE(restart && level);
    const glm::vec2 size = restart->SizeDelta();
    const int font = level->FontSize();
    for (const auto& [name, s] : Buttons(panel)) {
        EXPECT_GE(s.x, kThumb) << name;
        EXPECT_GE(s.y, kThumb) << name;
    }

    ASSERT_TRUE(run.OpenSheetFrom("UIMainPanel"));
    Flip(run, "LargeText");
    EXPECT_EQ(restart->SizeDelta(), size * ComfortSettings::LargeScale);
    EXPECT_EQ(level->FontSize(), static_cast<int>(std::lround(font * ComfortSettings::LargeScale)));
    engine::GameObject* sheetRow = run.PanelPart("UIComfortSheet", "Active/Card/LargeText/Text");
    EXPECT_EQ(sheetRow->GetComponent<engine::Text>()->FontSize(), 38) << "the sheet itself grows too";
    for (const auto& [name, s] : Buttons(panel)) EXPECT_GE(s.x, kThumb * ComfortSettings::LargeScale - 0.5f) << name;

    // A panel opened later comes up large as well.
    run.Game()->ChangeState(GameState::LevelFail);
    run.Steps(20);
    const engine::Text* retry =
        HelperFunc::FindComponent<engine::Text>(run.Panel("UIFailPanel")->GetGameObject(), "Active/Continue/Text");
    ASSERT_NE(retry, nullptr);
    EXPECT_EQ(retry->FontSize(), 65);

    // The fail panel stands over the sheet now; the sheet's switch does this.
    ComfortSettings::SetLargeText(false);
    ComfortMgr::ApplyToPanels();
    EXPECT_EQ(restart->SizeDelta(), size);
    EXPECT_EQ(level->FontSize(), font);
    EXPECT_EQ(retry->FontSize(), 52);
}

TEST(LargerText, TheStartPanelsButtonsAreAThumbWideAtLeast) {
    ComfortRun run;
    ASSERT_TRUE(run.StartGame());
    const auto buttons = Buttons(run.Panel("UIStartPanel")->GetGameObject());
    EXPECT_FALSE(buttons.empty());
    for (const auto& [name, s] : buttons) {
        EXPECT_GE(s.x, kThumb) << name;
        EXPECT_GE(s.y, kThumb) << name;
    }
}

}  // namespace
}  // namespace comfort
