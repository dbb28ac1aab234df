/*
 * Pushes pointer events by hand, runs one frame and checks the pointer state that game code would
 * see. Events queue up until Frame handles them, and a press and a release never show in the same
 * frame: the later one waits for the next. Mouse and touch feed the same single pointer, while
 * touches are also listed one by one.
 */
#include "engine/input/Input.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

struct FrameState {
    bool down, held, up;
    float x;
    bool operator==(const FrameState&) const = default;
};

// Lets the test library print both states readably when a comparison fails.
std::ostream& operator<<(std::ostream& os, const FrameState& s) {
    return os << "{down " << s.down << ", held " << s.held << ", up " << s.up << ", x " << s.x << "}";
}

class InputTest : public ::testing::Test {
protected:
    Engine engine;
    // Runs the frame first, then reads, so the result covers the events pushed since the last
    // call.
    FrameState Frame() {
        engine.Frame(1.0 / 60.0);
        return {Input::PointerDown(), Input::PointerHeld(), Input::PointerUp(), Input::PointerPosition().x};
    }
    // A finger of -1 means the mouse; y is fixed because the tests follow only x.
    void Push(PointerAction a, float x, int finger = -1) { Input::Get().Push({a, {x, 5.0f}, finger}); }
};

TEST_F(InputTest, DownMoveUpAcrossFrames) {
    Push(PointerAction::Down, 10);
    EXPECT_EQ(Frame(), (FrameState{true, true, false, 10}));
    Push(PointerAction::Move, 20);
    EXPECT_EQ(Frame(), (FrameState{false, true, false, 20}));
    EXPECT_FLOAT_EQ(Input::PointerDelta().x, 10.0f);
    Push(PointerAction::Up, 25);
    EXPECT_EQ(Frame(), (FrameState{false, false, true, 25}));
    EXPECT_EQ(Frame(), (FrameState{false, false, false, 25}));
}

TEST_F(InputTest, PressAndReleaseWithinOneFrameAreNotLost) {
    Push(PointerAction::Down, 10);
    Push(PointerAction::Up, 12);
    // The release is held back along with its position, so x is still 10 here and becomes 12 one
    // frame later.
    EXPECT_EQ(Frame(), (FrameState{true, true, false, 10}));
    EXPECT_EQ(Frame(), (FrameState{false, false, true, 12}));
    // And a release then a new press: the press waits a frame too.
    Push(PointerAction::Down, 30);
    EXPECT_EQ(Frame(), (FrameState{true, true, false, 30}));
    Push(PointerAction::Up, 31);
    Push(PointerAction::Down, 32);
    EXPECT_EQ(Frame(), (FrameState{false, false, true, 31}));
    EXPECT_EQ(Frame(), (FrameState{true, true, false, 32}));
}

TEST_F(InputTest, FirstTouchDrivesThePointerAndTheMouseWaits) {
    Push(PointerAction::Down, 40, 7);
    Push(PointerAction::Down, 90, 8);
    Push(PointerAction::Down, 60);  // a mouse press while a finger is down is not a second pointer
    // Finger 7 came first and owns the pointer, so neither finger 8 at 90 nor the mouse at 60
    // moves it.
    EXPECT_EQ(Frame(), (FrameState{true, true, false, 40}));
    EXPECT_EQ(Input::TouchCount(), 2);
    EXPECT_EQ(Input::FirstFingerId(), 7);
    EXPECT_TRUE(Input::GetTouch(1).began);
    Push(PointerAction::Up, 95, 8);  // the second finger leaves: the pointer stays held
    EXPECT_EQ(Frame(), (FrameState{false, true, false, 40}));
    Push(PointerAction::Up, 41, 7);
    EXPECT_EQ(Frame(), (FrameState{false, false, true, 41}));
    EXPECT_EQ(Input::TouchCount(), 1) << "a lifted finger is listed in the frame it ends";
    EXPECT_TRUE(Input::GetTouch(0).ended);
    Frame();
    EXPECT_EQ(Input::TouchCount(), 0);
}

}  // namespace
