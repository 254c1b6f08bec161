/*
 * Checks that InputFor divides a wheel angle by its largest angle and rounds to hundredths, a tie
 * going to the even one and the sign being kept.
 */
#include <gtest/gtest.h>

#include "game/vehicle/UISteeringWheel.h"

using game::UISteeringWheel;

TEST(SteeringWheelMaths, InputRoundsHalvesToEven) {
    EXPECT_FLOAT_EQ(UISteeringWheel::InputFor(270, 270), 1.0f);
    EXPECT_FLOAT_EQ(UISteeringWheel::InputFor(135, 270), 0.5f);
    EXPECT_FLOAT_EQ(UISteeringWheel::InputFor(33.75f, 270), 0.12f);   // 12.5 -> 12
    EXPECT_FLOAT_EQ(UISteeringWheel::InputFor(101.25f, 270), 0.38f);  // 37.5 -> 38
    EXPECT_FLOAT_EQ(UISteeringWheel::InputFor(-135, 270), -0.5f);
}
