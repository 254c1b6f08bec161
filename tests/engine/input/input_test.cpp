/*
 * Feeds raw key, touch and mouse events to the input system and reads its state between world
 * steps. Events change the state at once, while a step ends the frame: it clears one-frame flags,
 * settles touch phases and drops finished touches. The static facade reads the same state and must
 * also work when no world or input system exists.
 */
#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "tests/support/WorldFixture.h"

using namespace engine;
using testing_support::StepFrames;

class InputTest : public ::testing::Test {
protected:
    // The world must be declared first, since the reference below is initialised from it.
    World world;
    InputSystem& input = world.GetOrAddSystem<InputSystem>(world);
};

TEST_F(InputTest, KeyIsPressedForOneFrameAndHeldUntilReleased) {
    input.KeyDown(Key::Space);
    StepFrames(world, 0);
    EXPECT_TRUE(Input::GetKeyDown(Key::Space));
    EXPECT_TRUE(Input::GetKey(Key::Space));
    world.Step(1.0 / 60);  // the frame that saw the press
    EXPECT_FALSE(input.GetKeyDown(Key::Space));
    EXPECT_TRUE(input.GetKey(Key::Space));
    // The key is still held, so the second down event changes nothing.
    input.KeyDown(Key::Space);  // auto-repeat is not a new press
    EXPECT_FALSE(input.GetKeyDown(Key::Space));
    input.KeyUp(Key::Space);
    EXPECT_TRUE(input.GetKeyUp(Key::Space));
    EXPECT_FALSE(input.GetKey(Key::Space));
    world.Step(1.0 / 60);
    EXPECT_FALSE(input.GetKeyUp(Key::Space));
}

TEST_F(InputTest, APressAndReleaseBetweenFramesStillCountsAsPressed) {
    input.KeyDown(Key::Back);
    input.KeyUp(Key::Back);
    // The press is remembered for the frame although the key is already up; otherwise a quick tap
    // would be lost.
    EXPECT_TRUE(input.GetBackKeyDown());
    EXPECT_FALSE(input.GetKey(Key::Back));
    world.Step(1.0 / 60);
    EXPECT_FALSE(input.GetBackKeyDown());
    input.KeyDown(Key::Escape);  // the desktop's back key
    EXPECT_TRUE(Input::GetBackKeyDown());
}

TEST_F(InputTest, TouchPhasesFollowTheFrames) {
    input.TouchDown(3, {10, 10});
    ASSERT_EQ(input.touchCount(), 1);
    // GetTouch takes a position in the list, not the finger's id: finger 3 is the one touch, so it
    // is at 0.
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Began);
    world.Step(1.0 / 60);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Stationary);
    input.TouchMove(3, {15, 12});
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Moved);
    // From (10, 10) to (15, 12) is (5, 2); the next step resets it to zero.
    EXPECT_EQ(input.GetTouch(0).deltaPosition, glm::vec2(5, 2));
    world.Step(1.0 / 60);
    EXPECT_EQ(input.GetTouch(0).deltaPosition, glm::vec2(0));
    input.TouchUp(3, {15, 12});
    // An ended touch stays readable until the next step, so a frame gets to see it.
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Ended);
    world.Step(1.0 / 60);
    EXPECT_EQ(input.touchCount(), 0);
}

TEST_F(InputTest, ATapWithinOneFrameShowsBeganThenEnded) {
    input.TouchDown(0, {1, 1});
    input.TouchUp(0, {1, 1});
    ASSERT_EQ(input.touchCount(), 1);
    // The release is already known but held back for a frame, so code that looks at phases sees
    // both. The pointer events carry both at once and are cleared by the step.
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Began);
    ASSERT_EQ(input.pointerEvents().size(), 2u);
    world.Step(1.0 / 60);
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_TRUE(input.pointerEvents().empty());
    world.Step(1.0 / 60);
    EXPECT_EQ(input.touchCount(), 0);
}

TEST_F(InputTest, MultiTouchKeepsFingersApartAndFocusLossReleasesAll) {
    input.TouchDown(0, {1, 1});
    input.TouchDown(1, {100, 100});
    input.MouseButtonDown(0, {5, 5});
    world.Step(1.0 / 60);
    input.TouchMove(1, {110, 100});
    // FindTouch goes by finger id, and moving finger 1 must not disturb finger 0.
    EXPECT_EQ(input.FindTouch(0)->phase, TouchPhase::Stationary);
    EXPECT_EQ(input.FindTouch(1)->phase, TouchPhase::Moved);
    EXPECT_TRUE(input.GetMouseButton(0));
    input.ReleaseAll();
    EXPECT_FALSE(input.GetMouseButton(0));
    // Lost focus reports Canceled instead of Ended, so it cannot be taken for a finished tap.
    EXPECT_EQ(input.FindTouch(0)->phase, TouchPhase::Canceled);
    world.Step(1.0 / 60);
    EXPECT_EQ(input.touchCount(), 0);
}

TEST(InputFacade, ReadsReleasedWithoutAWorldOrSystem) {
    EXPECT_FALSE(Input::GetKey(Key::A));
    // A world without an input system reads the same as no world.
    World world;
    EXPECT_FALSE(Input::GetBackKeyDown());
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_EQ(KeyFromName("LeftArrow"), Key::LeftArrow);
    EXPECT_EQ(KeyName(Key::Alpha3), "Alpha3");
    EXPECT_FALSE(KeyFromName("Nope").has_value());
    EXPECT_EQ(KeyFromName("PageUp"), Key::PageUp);  // the lift prototypes' keys
    EXPECT_EQ(KeyName(Key::End), "End");
    // The loop needs the key values to run from 0 up to Count without gaps, and it fails if two
    // keys share a name.
    for (int i = 0; i < static_cast<int>(Key::Count); ++i)  // every key's name reads back as that key
        EXPECT_EQ(KeyFromName(KeyName(static_cast<Key>(i))), static_cast<Key>(i)) << KeyName(static_cast<Key>(i));
}
