// The success and the fail panel at the end of a level in the running game: what their buttons
// store and which level they start.
#include "GameUI.h"

#include "ui/UIFailPanel.h"

#include "engine/assets/Texture.h"

namespace gameui {
namespace {

std::string LevelText(const std::string& panel) {
    engine::GameObject* go = Game::Part(panel, "Active/Top/Level");
    return go ? go->GetComponent<engine::Text>()->GetText() : "<none>";
}

// A panel that was never loaded counts as not open, just like a closed one, so this can be polled
// while the template is still on its way.
bool Open(const std::string& panel) {
    engine::GameObject* go = Game::Panel(panel);
    return go && go->ActiveInHierarchy();
}

TEST(SuccessPanel, ContinueAfterLevelSixStoresSevenAndStartsTheFirstScene) {
    DataDir data;
    data.Seed("KeyLevel", 6);
    Game game(data.path);
    ASSERT_TRUE(game.ReachLevelPanel());
    EXPECT_EQ(Game::Flow().LastLevel(), 6);
    Game::Flow().ChangeState(GameState::LevelWin);
    game.Frames(2);
    EXPECT_FALSE(Open("UIMainPanel"));
    // With the two frames before, 52 have run since the win, still short of the one-second delay;
    // the wait below allows another half second.
    game.Frames(50);
    EXPECT_FALSE(Open("UISucessPanel")) << "not before a second has passed";
    ASSERT_TRUE(game.RunUntil([] { return Open("UISucessPanel"); }, 0.5));
    engine::GameObject* panel = Game::Panel("UISucessPanel");
    // Index 3 is the last of the four layers.
    EXPECT_EQ(panel->GetTransform()->Parent()->GetGameObject(), Game::UI().UILayers()[3].Get());
    EXPECT_FALSE(Game::Shown("UISucessPanel", "UnActive"));
    EXPECT_EQ(Game::Part("UISucessPanel", "Active/Title")->GetComponent<engine::Image>()->GetSprite(),
              engine::AssetStore::Current()->Load<engine::Sprite>("UI/completed_en"));
    EXPECT_EQ(Game::Part("UISucessPanel", "Active/Continue/Text")->GetComponent<engine::Text>()->GetText(), "Continue");

    // The button stands where the board's bottom anchor is seen.
    const glm::vec3 anchor = engine::Camera::Main()->WorldToScreenPoint(Game::Flow().Bottom()->Position());
    const glm::vec2 button = Game::Centre(Game::Part("UISucessPanel", "Active/Continue"));
    EXPECT_NEAR(button.x, anchor.x, 1.0f);
    EXPECT_NEAR(button.y, anchor.y, 1.0f);

    // A touch and the mouse press the button in the same frame: one level up, not two.
    const glm::vec2 at = Game::Centre(Game::Part("UISucessPanel", "Active/Continue"));
    // Push merely queues the touch. The mouse press that follows uses the same point, taken once
    // beforehand because the panel is closed by the time the pointers are up.
    engine::Input::Get().Push({engine::PointerAction::Down, at, 0});
    game.Press(at);
    engine::Input::Get().Push({engine::PointerAction::Up, at, 0});
    game.Release(at);
    game.Frames(2);
    EXPECT_EQ(data.Stored("KeyLevel"), 7);
    EXPECT_FALSE(Open("UISucessPanel"));
    ASSERT_TRUE(game.ReachLevelPanel());
    // The stored number keeps growing while the scenes repeat: 7 is one past the sixth, so scene 1
    // is played and the label still says LEVEL 7.
    EXPECT_EQ(Game::Flow().LastLevel(), 1) << "the cycle of six starts again";
    EXPECT_EQ(LevelText("UIMainPanel"), "LEVEL 7");
    // Checked again after the next level has loaded, to catch a second step that arrives late.
    EXPECT_EQ(data.Stored("KeyLevel"), 7) << "one press, one level";
}

TEST(SuccessPanel, OpenedAgainItPlacesTheButtonAnew) {
    DataDir data;
    Game game(data.path);
    ASSERT_TRUE(game.ReachLevelPanel());
    Game::Flow().ChangeState(GameState::LevelWin);
    ASSERT_TRUE(game.RunUntil([] { return Open("UISucessPanel"); }, 1.5));
    Game::UI().ClosePanel("UISucessPanel");
    engine::Transform* cam = engine::Camera::Main()->GetTransform();
    // The camera moves while the panel is closed, so the anchor is now seen at another screen
    // point and a position kept from the first opening would be wrong.
    cam->SetPosition(cam->Position() + glm::vec3(1.0f, 0.5f, 0.0f));
    // The panel is already loaded, so the button is checked at once, without a frame between
    // opening and measuring.
    Game::UI().OpenPanel("UISucessPanel");
    const glm::vec3 anchor = engine::Camera::Main()->WorldToScreenPoint(Game::Flow().Bottom()->Position());
    const glm::vec2 button = Game::Centre(Game::Part("UISucessPanel", "Active/Continue"));
    EXPECT_NEAR(button.x, anchor.x, 1.0f);
    EXPECT_NEAR(button.y, anchor.y, 1.0f);
}

TEST(FailPanel, RetryPlaysTheSameLevelAndKeepsTheStoredLevel) {
    DataDir data;
    data.Seed("KeyLevel", 4);
    Game game(data.path);
    ASSERT_TRUE(game.ReachLevelPanel());
    Game::Flow().ChangeState(GameState::LevelFail);
    // Half a second is enough here, against 1.5 s for the success panel, which holds back for a
    // second first.
    ASSERT_TRUE(game.RunUntil([] { return Open("UIFailPanel"); }, 0.5));
    EXPECT_FALSE(Open("UIMainPanel"));
    EXPECT_EQ(Game::Panel("UIFailPanel")->GetTransform()->Parent()->GetGameObject(), Game::UI().UILayers()[3].Get());
    EXPECT_FALSE(Game::Shown("UIFailPanel", "Active/NoThanks")) << "the decline button stays hidden";
    EXPECT_EQ(Game::Part("UIFailPanel", "Active/Title")->GetComponent<engine::Image>()->GetSprite(),
              engine::AssetStore::Current()->Load<engine::Sprite>("UI/failure_en"));
    // The hidden button can still be looked up and read; being inactive does not remove it from
    // the panel.
    EXPECT_EQ(Game::Part("UIFailPanel", "Active/NoThanks")->GetComponent<engine::Text>()->GetText(), "No,Thanks");

    game.Tap("UIFailPanel", "Active/Continue");
    EXPECT_FALSE(Open("UIFailPanel"));
    // Retry leaves the fail state at once, before the level has been loaded again.
    EXPECT_EQ(Game::Flow().CurGameState(), GameState::LevelStart);
    ASSERT_TRUE(game.ReachLevelPanel());
    EXPECT_EQ(Game::Flow().LastLevel(), 4);
    EXPECT_EQ(LevelText("UIMainPanel"), "LEVEL 4");
    // Level 4 was seeded, played and failed, and is still stored: a win moves the number on, a
    // retry does not.
    EXPECT_EQ(data.Stored("KeyLevel"), 4);
}

TEST(FailPanel, TheDeclineButtonOnlyClosesThePanel) {
    DataDir data;
    Game game(data.path);
    ASSERT_TRUE(game.ReachLevelPanel());
    Game::Flow().ChangeState(GameState::LevelFail);
    ASSERT_TRUE(game.RunUntil([] { return Open("UIFailPanel"); }, 0.5));
    auto* fail = static_cast<UIFailPanel*>(Game::UI().GetPanelTrans("UIFailPanel"));
    // The test starts the delayed reveal itself. After 20 frames the 0.5 s are not over and the
    // button is hidden; after 40 they are, and it shows.
    fail->StartRoutine(fail->DelayCall(0.5f));
    game.Frames(20);
    EXPECT_FALSE(Game::Shown("UIFailPanel", "Active/NoThanks"));
    game.Frames(20);
    ASSERT_TRUE(Game::Shown("UIFailPanel", "Active/NoThanks"));
    game.Tap("UIFailPanel", "Active/NoThanks");
    EXPECT_FALSE(Open("UIFailPanel"));
    // Unlike retry, declining starts nothing: the game stays in the failed state with the panel
    // closed.
    EXPECT_EQ(Game::Flow().CurGameState(), GameState::LevelFail);
    // Opened again, the decline button is hidden once more.
    Game::UI().OpenPanel("UIFailPanel");
    EXPECT_FALSE(Game::Shown("UIFailPanel", "Active/NoThanks"));
}

// The two result panels share the top layer: the one loaded first lies below.
TEST(ResultPanels, ShareTheTopLayerInTheOrderTheyWereFirstOpened) {
    DataDir data;
    Game game(data.path);
    ASSERT_TRUE(game.ReachLevelPanel());
    UIManager& ui = Game::UI();
    std::vector<std::string> opened;
    // The callback holds the list by reference, so the list must live for as long as panels are
    // being opened.
    ui.AddOpenCall([&](const std::string& name) { opened.push_back(name); });
    ui.OpenPanel("UISucessPanel");
    // Waiting for the first panel to exist before asking for the second settles which one loads
    // first, and with it their order in the layer.
    ASSERT_TRUE(game.RunUntil([] { return Game::Panel("UISucessPanel") != nullptr; }, 1.0));
    // The layer's value is the index of its topmost panel, not a count: 0 with one panel, 1 with
    // two, and 0 again after the delete below.
    EXPECT_EQ(ui.AllLayerCount().at(3), 0);
    ui.OpenPanel("UIFailPanel");
    ASSERT_TRUE(game.RunUntil([] { return Game::Panel("UIFailPanel") != nullptr; }, 1.0));
    EXPECT_EQ(ui.AllLayerCount().at(3), 1);
    EXPECT_EQ(Game::Panel("UISucessPanel")->GetTransform()->GetSiblingIndex(), 0);
    EXPECT_EQ(Game::Panel("UIFailPanel")->GetTransform()->GetSiblingIndex(), 1);
    EXPECT_EQ(opened, (std::vector<std::string>{"UISucessPanel", "UIFailPanel"}));
    EXPECT_EQ(ui.GetActivePanelCount(), 2) << "the start panel is closed; the level panel is not counted";
    ui.DeletePanel("UIFailPanel", false);
    EXPECT_EQ(ui.AllLayerCount().at(3), 0);
    // Deleting makes the manager forget the panel, whereas a closed one is kept and can be opened
    // again.
    EXPECT_EQ(ui.GetPanelTrans("UIFailPanel"), nullptr);
}

}  // namespace
}  // namespace gameui
