/*
 * Checks easing functions and keyed curves by sampling them at chosen points; no world or clock is
 * involved. Evaluate maps progress to an eased value, which may leave the range from 0 to 1 on the
 * way but has to meet both ends. AnimationCurve instead interpolates between keys and holds the
 * end values outside them.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/fx/AnimationCurve.h"
#include "engine/fx/Easing.h"

using namespace engine;

struct EaseCase {
    Ease ease;
    float t;
    float expected;
};

TEST(Easing, KnownValues) {
    // The two halves of InOutQuad mirror each other: at 0.25 it is 2 * 0.25² = 0.125, at 0.75 it
    // is 1 - 2 * 0.25² = 0.875.
    const EaseCase cases[] = {
        {Ease::Linear, 0.3f, 0.3f},       {Ease::InQuad, 0.5f, 0.25f},      {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InOutQuad, 0.25f, 0.125f}, {Ease::InOutQuad, 0.75f, 0.875f}, {Ease::InOutQuad, 0.5f, 0.5f},
        {Ease::InCubic, 0.5f, 0.125f},    {Ease::OutCubic, 0.5f, 0.875f},   {Ease::InSine, 1.0f, 1.0f},
        {Ease::OutBounce, 1.0f, 1.0f},    {Ease::Spring, 0.0f, 0.0f},       {Ease::Spring, 1.0f, 1.0f},
        {Ease::Linear, -1.0f, 0.0f},      {Ease::Linear, 2.0f, 1.0f},  // progress is clamped
    };
    for (const EaseCase& c : cases)
        EXPECT_NEAR(Evaluate(c.ease, c.t), c.expected, 1e-5f) << "ease " << static_cast<int>(c.ease) << " at " << c.t;
}

TEST(Easing, EveryEaseStartsAtZeroAndEndsAtOne) {
    // Walks the enum's own entries, so an ease added to them is checked here without a new line.
    for (const auto& [name, ease] : EnumEntries(Ease{})) {
        EXPECT_NEAR(Evaluate(ease, 0), 0, 1e-4f) << name;
        EXPECT_NEAR(Evaluate(ease, 1), 1, 1e-4f) << name;
    }
}

TEST(Easing, SpringOvershootsThenSettles) {
    float peak = 0;
    for (int i = 0; i <= 100; ++i) peak = std::max(peak, Evaluate(Ease::Spring, static_cast<float>(i) / 100));
    EXPECT_GT(peak, 1.0f);
    EXPECT_NEAR(Evaluate(Ease::Spring, 0.99f), 1.0f, 0.05f);
}

TEST(AnimationCurve, EvaluatesBetweenKeysAndHoldsOutside) {
    const AnimationCurve linear = AnimationCurve::Linear(0, 0, 1, 2);
    EXPECT_NEAR(linear.Evaluate(0.25f), 0.5f, 1e-5f);
    EXPECT_FLOAT_EQ(linear.Evaluate(-3), 0);
    EXPECT_FLOAT_EQ(linear.Evaluate(7), 2);

    const AnimationCurve smooth = AnimationCurve::EaseInOut(0, 0, 1, 1);
    EXPECT_NEAR(smooth.Evaluate(0.5f), 0.5f, 1e-5f);
    EXPECT_LT(smooth.Evaluate(0.1f), 0.1f);  // flat start

    AnimationCurve unordered{{{1, 10, 0, 0}, {0, 0, 0, 0}}};  // keys listed out of order in a file
    EXPECT_NEAR(unordered.Evaluate(0.5f), 5, 1e-4f);
    EXPECT_FLOAT_EQ(AnimationCurve{}.Evaluate(0.5f), 0);
    // NaN compares false with every key time, so a plain range check lets it through; the result
    // must still be a number.
    EXPECT_FLOAT_EQ(linear.Evaluate(std::nanf("")), 0);
}
