#include "engine/platform/WindowHost.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

using namespace engine;

namespace {

// A which of SDL_TOUCH_MOUSEID marks a click that SDL made up from a touch; the default 0 stands
// for an ordinary mouse.
SDL_Event Button(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.x = x;
    e.button.y = y;
    e.button.button = button;
    e.button.which = which;
    return e;
}

SDL_Event Motion(int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    e.motion.which = which;
    return e;
}

// x and y are fractions of the window from 0 to 1, measured from the top left, unlike the mouse's
// window coordinates. The default touch id differs from SDL_MOUSE_TOUCHID, which marks touches
// made up from the mouse.
SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y, SDL_TouchID touch = 7) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = touch;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

// A HiDPI window: 540x960 screen coordinates over a 1080x1920 drawable.
class WindowPointerTest : public ::testing::Test {
protected:
    // Sizes that differ by a factor of two show up a position left in window coordinates, which
    // equal sizes would hide.
    void SetUp() override { map.SetSizes({540, 960}, {1080, 1920}); }
    WindowPointerMapper map;
};

// Positions are scaled by 2 and y is flipped: (100, 0) becomes x = 200 and y = 1920 - 0 = 1920,
// while the bottom right corner (540, 960) becomes (1080, 0).
TEST_F(WindowPointerTest, MouseBecomesDrawablePixelsFromTheBottomLeft) {
    auto down = map.Map(Button(SDL_MOUSEBUTTONDOWN, 100, 0));
    ASSERT_TRUE(down);
    EXPECT_EQ(down->action, PointerAction::Down);
    // The mouse is finger -1, which cannot clash with touches, numbered from 0.
    EXPECT_EQ(down->finger, -1);
    EXPECT_EQ(down->position, glm::vec2(200, 1920));
    auto move = map.Map(Motion(540, 960));
    ASSERT_TRUE(move);
    EXPECT_EQ(move->action, PointerAction::Move);
    EXPECT_EQ(move->position, glm::vec2(1080, 0));
    auto up = map.Map(Button(SDL_MOUSEBUTTONUP, 270, 480));
    ASSERT_TRUE(up);
    EXPECT_EQ(up->action, PointerAction::Up);
    EXPECT_EQ(up->position, glm::vec2(540, 960));
}

TEST_F(WindowPointerTest, OtherButtonsAndMouseEventsMadeFromTouchesAreIgnored) {
    EXPECT_FALSE(map.Map(Button(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_RIGHT)));
    EXPECT_FALSE(map.Map(Button(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID)));
    EXPECT_FALSE(map.Map(Button(SDL_MOUSEBUTTONUP, 10, 10, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID)));
    EXPECT_FALSE(map.Map(Motion(10, 10, SDL_TOUCH_MOUSEID)));
    // and touches made up from the mouse
    EXPECT_FALSE(map.Map(Finger(SDL_FINGERDOWN, 0, 0.5f, 0.5f, SDL_MOUSE_TOUCHID)));
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    EXPECT_FALSE(map.Map(key));
}

// SDL's finger ids can be large or negative, so each new finger gets the lowest free number: 90001
// becomes 0 and -5 becomes 1. When 90001 lifts, 0 is free again and finger 42 takes it while -5
// keeps 1. Positions scale straight from the fraction: 0.25 * 1080 = 270, and y 0 at the top
// becomes 1920.
TEST_F(WindowPointerTest, TouchesAreNormalisedOverTheDrawableWithSmallReusedIds) {
    auto a = map.Map(Finger(SDL_FINGERDOWN, 90001, 0.25f, 0.0f));
    auto b = map.Map(Finger(SDL_FINGERDOWN, -5, 1.0f, 1.0f));
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->finger, 0);
    EXPECT_EQ(a->position, glm::vec2(270, 1920));
    EXPECT_EQ(b->finger, 1);
    EXPECT_EQ(b->position, glm::vec2(1080, 0));
    EXPECT_EQ(map.FingersDown(), 2);

    auto moveA = map.Map(Finger(SDL_FINGERMOTION, 90001, 0.5f, 0.5f));
    ASSERT_TRUE(moveA);
    EXPECT_EQ(moveA->finger, 0);
    EXPECT_EQ(moveA->position, glm::vec2(540, 960));
    auto upA = map.Map(Finger(SDL_FINGERUP, 90001, 0.5f, 0.5f));
    ASSERT_TRUE(upA);
    EXPECT_EQ(upA->action, PointerAction::Up);
    EXPECT_EQ(upA->finger, 0);
    EXPECT_EQ(map.FingersDown(), 1);

    // The lifted finger's id goes to the next finger; a stray lift or move of an unknown finger is dropped.
    auto c = map.Map(Finger(SDL_FINGERDOWN, 42, 0.0f, 0.0f));
    ASSERT_TRUE(c);
    EXPECT_EQ(c->finger, 0);
    EXPECT_FALSE(map.Map(Finger(SDL_FINGERUP, 90001, 0.0f, 0.0f)));
    EXPECT_FALSE(map.Map(Finger(SDL_FINGERMOTION, 777, 0.0f, 0.0f)));
}

// A repeated down must find the existing entry; a fresh one would leave a finger that a single
// lift could not clear.
TEST_F(WindowPointerTest, ASecondDownOfTheSameFingerKeepsItsId) {
    auto first = map.Map(Finger(SDL_FINGERDOWN, 3, 0.1f, 0.1f));
    auto again = map.Map(Finger(SDL_FINGERDOWN, 3, 0.2f, 0.2f));
    ASSERT_TRUE(first && again);
    EXPECT_EQ(first->finger, again->finger);
    EXPECT_EQ(map.FingersDown(), 1);
}

TEST_F(WindowPointerTest, AClickAndATouchDriveThePrimaryPointerOnce) {
    // What the game sees when SDL reports a tap as both a finger and a made-up mouse click.
    Engine engine;
    for (const SDL_Event& e :
         {Finger(SDL_FINGERDOWN, 11, 0.5f, 0.5f), Button(SDL_MOUSEBUTTONDOWN, 270, 480, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID)})
        if (auto p = map.Map(e)) Input::Get().Push(*p);
    engine.Frame(1.0 / 60.0);
    EXPECT_TRUE(Input::PointerDown());
    EXPECT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::FirstFingerId(), 0);
    for (const SDL_Event& e :
         {Finger(SDL_FINGERUP, 11, 0.5f, 0.5f), Button(SDL_MOUSEBUTTONUP, 270, 480, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID)})
        if (auto p = map.Map(e)) Input::Get().Push(*p);
    engine.Frame(1.0 / 60.0);
    EXPECT_TRUE(Input::PointerUp());
    engine.Frame(1.0 / 60.0);
    EXPECT_FALSE(Input::PointerHeld());
    EXPECT_FALSE(Input::PointerDown());
}

}  // namespace

namespace {

TEST_F(WindowPointerTest, LosingTheFocusLiftsWhatIsDownWhereItLastWas) {
    map.Map(Button(SDL_MOUSEBUTTONDOWN, 10, 10));
    map.Map(Motion(20, 40));
    map.Map(Finger(SDL_FINGERDOWN, 5, 0.5f, 0.5f));
    map.Map(Finger(SDL_FINGERDOWN, 6, 0.1f, 0.1f));
    map.Map(Finger(SDL_FINGERUP, 6, 0.1f, 0.1f));
    // The mouse comes first, at its last move rather than its press: (20, 40) gives (40, 1920 -
    // 80) = (40, 1840). Finger 5 follows with id 0; finger 6 has already lifted and gets no second
    // up.
    std::vector<PointerInput> ups = map.ReleaseAll();
    ASSERT_EQ(ups.size(), 2u);
    EXPECT_EQ(ups[0].action, PointerAction::Up);
    EXPECT_EQ(ups[0].finger, -1);
    EXPECT_EQ(ups[0].position, glm::vec2(40, 1840));
    EXPECT_EQ(ups[1].finger, 0);
    EXPECT_EQ(ups[1].position, glm::vec2(540, 960));
    EXPECT_EQ(map.FingersDown(), 0);
    // ReleaseAll also clears what was held, so calling it twice does not lift anything twice.
    EXPECT_TRUE(map.ReleaseAll().empty());
    // A button released after focus came back is no second lift of the same press.
    map.Map(Button(SDL_MOUSEBUTTONUP, 10, 10));
    EXPECT_TRUE(map.ReleaseAll().empty());
}

}  // namespace
