// The guide lines: the reverse line of the trailer's axle and the forward
// line of the front axle, from a small rig of wheel markers.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/SettingsStore.h"
#include "engine/core/World.h"
#include "engine/fx/LineRenderer.h"
#include "engine/physics/WheelCollider.h"
#include "game/vehicle/Predictor.h"
#include "game/vehicle/PredictorForward.h"
#include "game/vehicle/UIGearSelector.h"
#include "sdk/core/ABTestManager.h"
#include "tests/support/WorldFixture.h"

using namespace engine;
using game::Predictor;
using game::PredictorForward;
using game::UIGearSelector;
using testing_support::LogCapture;
using testing_support::StepFrames;
using Zentari::HyperCasual::ABTestManager;

namespace {

constexpr int kDrive = 0, kNeutral = 1, kReverse = 2;

// A line without points passes, so tests that expect something drawn check the number of points as
// well.
bool AllFinite(const LineRenderer& line) {
    for (const glm::vec3& p : line.positions)
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return false;
    return true;
}

float Length(const std::vector<glm::vec3>& points) {
    float sum = 0;
    for (size_t i = 1; i < points.size(); ++i) sum += glm::distance(points[i], points[i - 1]);
    return sum;
}

// A tractor facing +Z (front axle at z 2, rear axle at z -1.5) pulling a trailer whose axle is at z -8,
// the two predictors on it, and the scene's gear control.
struct PredictorRig {
    World world;
    GameObject* rig = nullptr;
    UIGearSelector* gear = nullptr;
    WheelCollider *frontLeft = nullptr, *frontRight = nullptr;
    GameObject *rearLeft = nullptr, *rearRight = nullptr, *trailerLeft = nullptr, *trailerRight = nullptr;
    Predictor* reverse = nullptr;
    PredictorForward* forward = nullptr;
    LineRenderer *reverseLine = nullptr, *forwardLine = nullptr;

    PredictorRig() {
        Settings::UseInMemory();
        ABTestManager::ResetFlags();
        gear = world.CreateObject("Gear")->AddComponent<UIGearSelector>();
        rig = world.CreateObject("Rig");
        // The rig stands away from the origin so that world and local points differ: the reverse
        // line is expected at x 3 and the forward line at x 0.
        rig->transform().SetPosition({3, 0, 0});
        auto point = [&](const char* name, glm::vec3 at) {
            GameObject* g = world.CreateObject(name, &rig->transform());
            g->transform().SetLocalPosition(at);
            return g;
        };
        frontLeft = point("FL", {-1, 0.5f, 2})->AddComponent<WheelCollider>();
        frontRight = point("FR", {1, 0.5f, 2})->AddComponent<WheelCollider>();
        rearLeft = point("RL", {-1, 0.5f, -1.5f});
        rearRight = point("RR", {1, 0.5f, -1.5f});
        trailerLeft = point("TL", {-1, 0.5f, -8});
        trailerRight = point("TR", {1, 0.5f, -8});
        GameObject* predictors = world.CreateObject("Predictors", &rig->transform());
        predictors->SetActive(false);  // wired before they wake, as content does
        reverse = predictors->AddComponent<Predictor>();
        forward = predictors->AddComponent<PredictorForward>();
        reverseLine = world.CreateObject("Reverse Line", &predictors->transform())->AddComponent<LineRenderer>();
        forwardLine = world.CreateObject("Forward Line", &predictors->transform())->AddComponent<LineRenderer>();
        forwardLine->useWorldSpace = false;
        Wire(*reverse, reverseLine);
        Wire(*forward, forwardLine);
        predictors->SetActive(true);
    }
    ~PredictorRig() {
        ABTestManager::ResetFlags();
        // The static pointer is cleared while the world, and the selector in it, still exist; left
        // alone it would dangle into the next test.
        UIGearSelector::gearButton = nullptr;
    }
    PredictorRig(const PredictorRig&) = delete;
    PredictorRig& operator=(const PredictorRig&) = delete;
    void Wire(game::PredictorBase& p, LineRenderer* line) {
        p.frontLeftWheel = frontLeft;
        p.frontRightWheel = frontRight;
        p.rearLeftWheel = rearLeft;
        p.rearRightWheel = rearRight;
        p.trailerLeftWheel = trailerLeft;
        p.trailerRightWheel = trailerRight;
        p.line = line;
    }
    void Steer(float degrees) {
        frontLeft->steerAngle = degrees;
        frontRight->steerAngle = degrees;
    }
    // Two frames: the first finds the gear control, the second draws.
    void Draw(int direction) {
        gear->gearDirection = direction;
        StepFrames(world, 2);
    }
};

// The rig is a plain struct apart from the gtest base, so a test body can also build rigs of its
// own, as the table of degenerate ones does.
struct PredictorFixture : PredictorRig, ::testing::Test {};

TEST_F(PredictorFixture, StraightReverseRunsBehindTheTrailerAndStopsAtTheLengthLimit) {
    Steer(0);
    Draw(kReverse);
    // Points 0 to 100 with 0.5 between them make 100 x 0.5 = 50 units. One more would give 50.5,
    // over the limit.
    ASSERT_EQ(reverseLine->positionCount(), 101) << "the first point past 50 units is dropped";
    EXPECT_NEAR(Length(reverseLine->positions), 50, 1e-3f);
    for (int i = 0; i < reverseLine->positionCount(); ++i) {
        const glm::vec3 p = reverseLine->GetPosition(i);
        EXPECT_NEAR(p.x, 3, 1e-4f) << i;
        EXPECT_NEAR(p.y, 0.1f, 1e-6f) << i;
        // The first point is already one step behind the trailer's axle, at -8 - 0.5 = -8.5, and
        // the last is at -58.5.
        EXPECT_NEAR(p.z, -8.5f - 0.5f * static_cast<float>(i), 1e-3f) << i;
    }
}

TEST_F(PredictorFixture, FullLockReverseEndsAtTheLastPointBeforeTheTrailerTurnsBack) {
    Steer(35);
    Draw(kReverse);
    // This has to be a copy, because the line is drawn again below without the cut. More than
    // three points are required so that the indexes n - 1 and n - 2 exist.
    const std::vector<glm::vec3> cut = reverseLine->positions;
    ASSERT_GT(cut.size(), 3u);
    ASSERT_LT(cut.size(), 100u) << "the line curls and ends well before the length limit";
    EXPECT_TRUE(AllFinite(*reverseLine));
    EXPECT_LT(Length(cut), 50);

    // The same run without the cut: its prefix is the cut line, and at the next point the trailer moves back.
    reverse->cutAtPivot = false;
    StepFrames(world, 1);
    const std::vector<glm::vec3>& full = reverseLine->positions;
    ASSERT_GT(full.size(), cut.size() + 1);
    for (size_t i = 0; i < cut.size(); ++i) EXPECT_EQ(full[i], cut[i]) << i;
    const size_t n = cut.size();
    // The dot product of two successive moves is negative when they point more than 90 degrees
    // apart. A move of -0.5 along z followed by one of 0.5 gives -0.25. The cut has to fall
    // exactly at the first such pair, so the loop below requires that no earlier pair is negative.
    EXPECT_LT(glm::dot(full[n] - full[n - 1], full[n - 1] - full[n - 2]), 0) << "reverses at the first dropped point";
    for (size_t i = 2; i < n; ++i)
        EXPECT_GE(glm::dot(full[i] - full[i - 1], full[i - 1] - full[i - 2]), 0) << "no reversal before " << i;
    // Backing with a right lock the tractor's tail goes right, so the trailer's end swings left.
    EXPECT_LT(cut.back().x, 3.0f);
}

TEST_F(PredictorFixture, ReverseLineHasNoPointsInAnyOtherGear) {
    Steer(10);
    Draw(kReverse);
    ASSERT_GT(reverseLine->positionCount(), 0);
    for (const int direction : {kDrive, kNeutral}) {
        Draw(direction);
        EXPECT_EQ(reverseLine->positionCount(), 0) << "gear direction " << direction;
    }
    Draw(kReverse);
    EXPECT_GT(reverseLine->positionCount(), 0) << "back in reverse, the line returns";
}

TEST_F(PredictorFixture, ForwardLineIsHiddenWithoutTheParkingGuideWhateverTheGear) {
    ABTestManager::useParkingGuide = false;
    for (const int direction : {kDrive, kReverse}) {
        Draw(direction);
        // The line has an object of its own here, so hiding it switches off that whole object and
        // leaves the predictors running.
        EXPECT_FALSE(forwardLine->gameObject().activeSelf()) << "gear direction " << direction;
    }
    ABTestManager::useParkingGuide = true;
    for (const int direction : {kDrive, kReverse}) {
        Draw(direction);
        EXPECT_TRUE(forwardLine->gameObject().activeSelf()) << "gear direction " << direction;
        ASSERT_EQ(forwardLine->positionCount(), 101) << "straight ahead, cut at the length limit";
        // In the line's own frame: the rig stands at x 3.
        EXPECT_NEAR(forwardLine->GetPosition(0).x, 0, 1e-4f);
        EXPECT_NEAR(forwardLine->GetPosition(0).y, 0.2f, 1e-4f);
        EXPECT_NEAR(forwardLine->GetPosition(0).z, 2.5f, 1e-4f);
        // The line starts one step ahead of the front axle, at 2 + 0.5 = 2.5, and 100 more steps
        // of 0.5 bring it to 52.5.
        EXPECT_NEAR(forwardLine->GetPosition(100).z, 52.5f, 1e-3f);
    }
    ABTestManager::useParkingGuide = false;
    Draw(kDrive);
    EXPECT_FALSE(forwardLine->gameObject().activeSelf());
}

TEST_F(PredictorFixture, ForwardLineOnThePredictorsOwnObjectIsSwitchedAloneAndComesBack) {
    auto* own = reverse->gameObject().AddComponent<LineRenderer>();
    // Here the line shares the predictor's object. Switching that object off would stop the
    // predictor too, and it could not show the line again, so only the LineRenderer may be
    // disabled.
    forward->line = own;
    ABTestManager::useParkingGuide = false;
    Draw(kDrive);
    EXPECT_FALSE(own->enabled());
    EXPECT_TRUE(forward->gameObject().activeSelf());
    ABTestManager::useParkingGuide = true;
    Draw(kDrive);
    EXPECT_TRUE(own->enabled());
    EXPECT_GT(own->positionCount(), 0);
}

TEST_F(PredictorFixture, ForwardLineBendsWithTheSteeringAndFollowsIsReverse) {
    ABTestManager::useParkingGuide = true;
    Steer(30);
    Draw(kDrive);
    ASSERT_GT(forwardLine->positionCount(), 10);
    // Point 10 lies 11 steps, or 5.5 units of path, from the axle: far enough for the bend to be
    // clear of rounding.
    EXPECT_GT(forwardLine->GetPosition(10).x, 0.5f) << "a right turn bends the line to the right";
    forward->isReverse = true;
    Steer(0);
    Draw(kDrive);
    // The first step now goes back from the front axle, 2 - 0.5 = 1.5, although the gear is still
    // in drive; isReverse decides the direction.
    EXPECT_NEAR(forwardLine->GetPosition(0).z, 1.5f, 1e-4f) << "integrated backwards";
}

TEST_F(PredictorFixture, DegenerateRigsNeverDrawANonFinitePoint) {
    struct Case {
        const char* name;
        std::function<void(PredictorRig&)> arrange;
        bool drawsSomething;
        int errors;
    };
    // With both axles in one place there is no wheelbase to steer with, so nothing is drawn. A
    // trailer of zero length still gives a line, that of a rigid vehicle. The missing wheel is
    // taken from the reverse predictor only, so a single error is expected.
    const Case cases[] = {
        {"front and rear axles at one place",
         [](PredictorRig& f) {
             f.rearLeft->transform().SetLocalPosition({-1, 0.5f, 2});
             f.rearRight->transform().SetLocalPosition({1, 0.5f, 2});
         },
         false, 0},
        {"trailer axle on the rear axle (a rigid vehicle)",
         [](PredictorRig& f) {
             f.trailerLeft->transform().SetLocalPosition({-1, 0.5f, -1.5f});
             f.trailerRight->transform().SetLocalPosition({1, 0.5f, -1.5f});
         },
         true, 0},
        {"a wheel missing", [](PredictorRig& f) { f.reverse->frontRightWheel = nullptr; }, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        // Each row builds a rig of its own, as the changes would carry over to the next one. The
        // log capture is declared first, so it also covers the rig's construction and destruction.
        PredictorRig fixture;
        c.arrange(fixture);
        fixture.Steer(35);
        fixture.Draw(kReverse);
        // With the two frames of Draw this makes five, enough for an error repeated in each frame
        // to push the count above one.
        StepFrames(fixture.world, 3);
        EXPECT_EQ(fixture.reverseLine->positionCount() > 0, c.drawsSomething);
        EXPECT_TRUE(AllFinite(*fixture.reverseLine));
        EXPECT_EQ(log.Count(LogLevel::Error), c.errors) << "logged once, not every frame";
    }
}

}  // namespace
