// The start and the level panel in the running game, pressed as a player presses them.
#include "GameUI.h"

#include "data/AudioMrg.h"
#include "data/GameDataAdapter.h"
#include "play/Bead.h"
#include "world/ContentTools.h"

#include "engine/assets/Material.h"
#include "engine/assets/Texture.h"

namespace gameui {
namespace {

// The order of these paths fixes the order of the answers in SwitchesShown: sound on, sound off,
// vibration on, vibration off. An expected {true, false, false, true} therefore reads as sound on
// and vibration off. Reordering the paths breaks the expectations below that name mixed states.
constexpr const char* kSwitches[] = {"Active/Item/SoundOnIcon", "Active/Item/SoundCloseIcon", "Active/Item/ShockOnIcon",
                                     "Active/Item/ShockCloseIcon"};

// The result has one entry per path, whether the icon is shown or not, so a folded panel compares
// equal to four false values.
std::vector<bool> SwitchesShown(const std::string& panel) {
    std::vector<bool> shown;
    for (const char* path : kSwitches) shown.push_back(Game::Shown(panel, path));
    return shown;
}

std::string TextOf(const std::string& panel, const std::string& path) {
    engine::GameObject* go = Game::Part(panel, path);
    engine::Text* text = go ? go->GetComponent<engine::Text>() : nullptr;
    return text ? text->GetText() : "<none>";
}

TEST(StartPanel, OpensUnderTheSecondLayerWithTheStartPictureAndTheSwitchesFolded) {
    DataDir data;
    Game game(data.path);
    // This is an assertion because the lines below dereference the panel; without a start panel
    // the test has to stop here.
    ASSERT_TRUE(game.ReachStartPanel());
    engine::GameObject* panel = Game::Panel("UIStartPanel");
    // Layers are counted from zero, so index 1 is the second layer. It matches the layer number
    // the panel table holds for UIStartPanel.
    EXPECT_EQ(panel->GetTransform()->Parent()->GetGameObject(), Game::UI().UILayers()[1].Get());
    EXPECT_EQ(panel->GetTransform()->GetSiblingIndex(), 0);
    EXPECT_TRUE(Game::Shown("UIStartPanel", "Active"));
    EXPECT_FALSE(Game::Shown("UIStartPanel", "UnActive"));
    EXPECT_EQ(SwitchesShown("UIStartPanel"), std::vector<bool>(4, false));
    EXPECT_EQ(Game::Part("UIStartPanel", "Active/StartBg")->GetComponent<engine::Image>()->GetSprite(),
              engine::AssetStore::Current()->Load<engine::Sprite>("UI/start_en"));
    EXPECT_EQ(TextOf("UIStartPanel", "Active/Top/Level"), "LEVEL 1");
}

TEST(StartPanel, SettingsUnfoldTheStoredStatesAndTheSwitchesStoreTheirs) {
    DataDir data;
    data.Seed("KeyShock", 0);
    {
        Game game(data.path);
        ASSERT_TRUE(game.ReachStartPanel());
        game.Tap("UIStartPanel", "Active/Setting");
        EXPECT_EQ(SwitchesShown("UIStartPanel"), (std::vector<bool>{true, false, false, true})) << "sound on and vibration off";
        EXPECT_EQ(Game::Flow().CurGameState(), GameState::LevelStart) << "the settings button does not start the level";
        game.Tap("UIStartPanel", "Active/Setting");
        EXPECT_EQ(SwitchesShown("UIStartPanel"), std::vector<bool>(4, false));

        game.Tap("UIStartPanel", "Active/Setting");
        ASSERT_NE(AudioMrg::Instance(), nullptr);
        EXPECT_EQ(AudioMrg::Instance()->Volume(), 100.0f);
        game.Tap("UIStartPanel", "Active/Item/SoundOnIcon");
        EXPECT_EQ(data.Stored("KeySound"), 0);
        EXPECT_FALSE(GameDataAdapter::IsSound());
        EXPECT_EQ(AudioMrg::Instance()->Volume(), 0.0f) << "muted at once";
        game.Tap("UIStartPanel", "Active/Item/ShockCloseIcon");
        EXPECT_EQ(data.Stored("KeyShock"), 1);
        EXPECT_EQ(SwitchesShown("UIStartPanel"), (std::vector<bool>{false, true, true, false}));
        game.Tap("UIStartPanel", "Active/Setting");
        game.Tap("UIStartPanel", "Active/Setting");
        EXPECT_EQ(SwitchesShown("UIStartPanel"), (std::vector<bool>{false, true, true, false}))
            << "folded and unfolded again, the pictures show what is stored";
        EXPECT_EQ(Game::Flow().CurGameState(), GameState::LevelStart);
    }
    // A restart reads the switches back: sound stays off, and the level panel unfolds it so.
    Game again(data.path);
    ASSERT_TRUE(again.ReachLevelPanel());
    EXPECT_FALSE(GameDataAdapter::IsSound());
    EXPECT_TRUE(GameDataAdapter::IsShock());
    EXPECT_EQ(AudioMrg::Instance()->Volume(), 0.0f);
    again.Tap("UIMainPanel", "Active/Setting");
    EXPECT_EQ(SwitchesShown("UIMainPanel"), (std::vector<bool>{false, true, true, false}));
    again.Tap("UIMainPanel", "Active/Item/SoundCloseIcon");
    EXPECT_EQ(AudioMrg::Instance()->Volume(), 100.0f);
    EXPECT_EQ(data.Stored("KeySound"), 1);
}

TEST(StartPanel, APressOnTheBareAreaStartsTheLevelAsTheFingerLands) {
    DataDir data;
    Game game(data.path);
    ASSERT_TRUE(game.ReachStartPanel());
    // The finger goes down and is not lifted yet. The start panel must be gone and the level
    // running already at this point, so a start that waited for the release would fail here.
    game.Press(engine::Input::ScreenSize() / 2);
    EXPECT_FALSE(Game::Panel("UIStartPanel")->ActiveSelf());
    EXPECT_EQ(Game::Flow().CurGameState(), GameState::LevelPlaying);
    // The level panel may appear some frames after the state changes, so the test waits for it
    // before dereferencing it.
    ASSERT_TRUE(game.RunUntil([] { return Game::Panel("UIMainPanel") != nullptr; }));
    EXPECT_TRUE(Game::Panel("UIMainPanel")->ActiveInHierarchy());
    EXPECT_EQ(Game::Panel("UIMainPanel")->GetTransform()->Parent()->GetGameObject(), Game::UI().UILayers()[2].Get());
    // The release belongs to a press that began on a panel now hidden. A few more frames show that
    // it does not change the game state a second time.
    game.Release(engine::Input::ScreenSize() / 2);
    game.Frames(5);
    EXPECT_EQ(Game::Flow().CurGameState(), GameState::LevelPlaying);
}

// Reads the colour from the material held by the store, not from the bead object. A change of kind
// is visible here because it reaches that shared material.
engine::Color BeadTop() {
    return engine::AssetStore::Current()->Load<engine::Material>("Levels/Common/Materials/BeadTop")->MainColor();
}

TEST(LevelPanel, TheKindButtonsSwitchTheBeadAndPublishOnEveryPress) {
    DataDir data;
    Game game(data.path);
    // The journal has to exist before the level panel opens; otherwise the left kind published by
    // the opening would be missed and the counts below would be one short.
    KindJournal journal;
    ASSERT_TRUE(game.ReachLevelPanel());
    EXPECT_EQ(journal.kinds, std::vector<BallType>{BallType::Left}) << "every open starts with the left kind";
    EXPECT_TRUE(Game::Shown("UIMainPanel", "Active/Left/Image"));
    EXPECT_FALSE(Game::Shown("UIMainPanel", "Active/Right/Image"));
    // Index 0 is the colour of the left kind and index 1 that of the right kind, both for level 1.
    const auto& colors = *ContentTools::Instance()->GetBeadColors(1);
    EXPECT_EQ(BeadTop(), colors[0]);

    game.Tap("UIMainPanel", "Active/Right");
    // The second press changes neither kind nor colour, yet it is published again. The journal
    // then holds left, right, right, and the later press on the left button makes four entries.
    game.Tap("UIMainPanel", "Active/Right");
    EXPECT_EQ(journal.kinds, (std::vector<BallType>{BallType::Left, BallType::Right, BallType::Right}));
    EXPECT_EQ(Bead::Instance()->CurBallType(), BallType::Right);
    EXPECT_EQ(BeadTop(), colors[1]);
    EXPECT_FALSE(Game::Shown("UIMainPanel", "Active/Left/Image"));
    EXPECT_TRUE(Game::Shown("UIMainPanel", "Active/Right/Image"));

    game.Tap("UIMainPanel", "Active/Left");
    EXPECT_EQ(Bead::Instance()->CurBallType(), BallType::Left);
    EXPECT_EQ(BeadTop(), colors[0]);
    EXPECT_EQ(journal.kinds.size(), 4u);
}

// A finger that lands on the level panel and drags on does not move the bead; one that lands on
// the board does.
TEST(LevelPanel, PressesOnThePanelNeverMoveTheBead) {
    DataDir data;
    Game game(data.path);
    ASSERT_TRUE(game.ReachLevelPanel());
    engine::Transform* bead = Bead::Instance()->GetTransform();
    for (const char* part : {"Active/Right", "Active/Left", "Active/Setting", "Active/Icon", "Active/Top"}) {
        const glm::vec3 before = bead->Position();
        const glm::vec2 at = Game::Centre(Game::Part("UIMainPanel", part));
        game.Press(at);
        // The finger moves up in 20 steps of 10 pixels, and the release lands on the last point,
        // 200 pixels above the start. The drag may leave the button on its way; what counts is
        // where it began.
        for (int i = 1; i <= 20; ++i) game.Move(at + glm::vec2(0.0f, 10.0f * static_cast<float>(i)));
        game.Release(at + glm::vec2(0.0f, 200.0f));
        EXPECT_EQ(bead->Position(), before) << part;
    }
    // This is the counterpart to the loop above: a drag of 10 steps of 8 pixels, begun on the
    // board, must shift the bead by more than 0.3 in x. Without it, a bead that cannot move at all
    // would pass the first half.
    const glm::vec3 before = bead->Position();
    const glm::vec2 board = glm::vec2(engine::Input::ScreenSize()) * glm::vec2(0.5f, 0.55f);
    game.Press(board);
    for (int i = 1; i <= 10; ++i) game.Move(board + glm::vec2(8.0f * static_cast<float>(i), 0.0f));
    game.Release(board + glm::vec2(80.0f, 0.0f));
    EXPECT_GT(bead->Position().x - before.x, 0.3f) << "a drag on the board moves the bead";
}

// One progress value sent over the bus, whether the slider and its tip should still be visible
// afterwards, and the fill the picture should have.
struct SliderCase {
    float progress;
    bool shown;
    float fill;
};

TEST(LevelPanel, TheSliderTakesThePlaceOfTheKindButtonsAndFollowsTheGlue) {
    DataDir data;
    Game game(data.path);
    ASSERT_TRUE(game.ReachLevelPanel());
    engine::Image* fill = Game::Part("UIMainPanel", "Active/Slider/Fill")->GetComponent<engine::Image>();
    // No frame runs between the event and the checks, so the panel has to react within
    // TriggerEvent itself.
    Tool::EventManager::TriggerEvent(UIShowSlider{});
    EXPECT_FALSE(Game::Shown("UIMainPanel", "Active/Left"));
    EXPECT_FALSE(Game::Shown("UIMainPanel", "Active/Right"));
    EXPECT_TRUE(Game::Shown("UIMainPanel", "Active/Slider"));
    EXPECT_TRUE(Game::Shown("UIMainPanel", "Active/Tip"));
    EXPECT_EQ(fill->FillAmount(), 0.0f);
    // At 0.5 the slider stays and is half full. At 1.0 it is full and hides. A value of 1.7 is cut
    // to a fill of 1.0 and hides it too. The show event is sent again for each case because the
    // case before may have hidden the slider.
    for (SliderCase c : {SliderCase{0.5f, true, 0.5f}, SliderCase{1.0f, false, 1.0f}, SliderCase{1.7f, false, 1.0f}}) {
        Tool::EventManager::TriggerEvent(UIShowSlider{});
        Tool::EventManager::TriggerEvent(UISetSliderValue(c.progress));
        EXPECT_EQ(Game::Shown("UIMainPanel", "Active/Slider"), c.shown) << c.progress;
        EXPECT_EQ(Game::Shown("UIMainPanel", "Active/Tip"), c.shown) << c.progress;
        EXPECT_FLOAT_EQ(fill->FillAmount(), c.fill) << c.progress;
    }
    // Closed, the panel hears the bus no more.
    Tool::EventManager::TriggerEvent(UIShowSlider{});
    Tool::EventManager::TriggerEvent(UISetSliderValue(0.25f));
    Game::UI().ClosePanel("UIMainPanel");
    // Were the panel still listening, this value would raise the fill from 0.25 to 1 and hide the
    // slider. The slider's own active flag is asked, because its parent is closed and it could not
    // count as visible anyway.
    Tool::EventManager::TriggerEvent(UISetSliderValue(1.0f));
    EXPECT_FLOAT_EQ(fill->FillAmount(), 0.25f);
    EXPECT_TRUE(Game::Part("UIMainPanel", "Active/Slider")->ActiveSelf());
}

TEST(LevelPanel, RealLevelThirteenReadsLevelThirteenWithTheFirstLevelsPictures) {
    DataDir data;
    // Two level numbers are in play from here on: the label shows the stored 13, while the game
    // takes its content from level 1, which is what LastLevel reports.
    data.Seed("KeyLevel", 13);
    Game game(data.path);
    ASSERT_TRUE(game.ReachLevelPanel());
    EXPECT_EQ(Game::Flow().LastLevel(), 1);
    EXPECT_EQ(TextOf("UIMainPanel", "Active/Top/Level"), "LEVEL 13");
    // The pictures of a level are ordered icon, left, right. The array of paths below follows that
    // order, so the index i pairs each part with its picture.
    const auto& pictures = *ContentTools::Instance()->GetLevelSprites(1);
    const char* parts[] = {"Active/Icon", "Active/Left", "Active/Right"};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Game::Part("UIMainPanel", parts[i])->GetComponent<engine::Image>()->GetSprite(), pictures[i]) << parts[i];
}

}  // namespace
}  // namespace gameui
