// The guide lines are worked out again only when something they depend on
// changed, and only while the world is seen: whatever changes, the line
// drawn is the one a fresh run of the model draws.
#include <gtest/gtest.h>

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
using testing_support::StepFrames;
using Zentari::HyperCasual::ABTestManager;

namespace {

// Values for UIGearSelector::gearDirection. The reverse line is drawn only for kReverse.
constexpr int kDrive = 0, kReverse = 2;

struct Rig {
    World world;
    GameObject* rig = nullptr;
    game::UIGearSelector* gear = nullptr;
    WheelCollider *frontLeft = nullptr, *frontRight = nullptr;
    GameObject *rearLeft = nullptr, *trailerLeft = nullptr;
    game::Predictor* reverse = nullptr;
    game::PredictorForward* forward = nullptr;
    LineRenderer *reverseLine = nullptr, *forwardLine = nullptr;

    Rig() {
        Settings::UseInMemory();
        ABTestManager::ResetFlags();
        // The forward line is shown only with this flag on, so it is set before the predictors
        // wake and both lines can be compared.
        ABTestManager::useParkingGuide = true;
        gear = world.CreateObject("Gear")->AddComponent<game::UIGearSelector>();
        rig = world.CreateObject("Rig");
        auto point = [&](const char* name, glm::vec3 at) {
            GameObject* g = world.CreateObject(name, &rig->transform());
            g->transform().SetLocalPosition(at);
            return g;
        };
        frontLeft = point("FL", {-1, 0.5f, 2})->AddComponent<WheelCollider>();
        frontRight = point("FR", {1, 0.5f, 2})->AddComponent<WheelCollider>();
        rearLeft = point("RL", {-1, 0.5f, -1.5f});
        GameObject* rearRight = point("RR", {1, 0.5f, -1.5f});
        trailerLeft = point("TL", {-1, 0.5f, -8});
        GameObject* trailerRight = point("TR", {1, 0.5f, -8});
        GameObject* predictors = world.CreateObject("Predictors", &rig->transform());
        // The predictors stay inactive until their wheels and lines are assigned, so they do not
        // wake half wired.
        predictors->SetActive(false);
        reverse = predictors->AddComponent<game::Predictor>();
        forward = predictors->AddComponent<game::PredictorForward>();
        reverseLine = world.CreateObject("Reverse Line", &predictors->transform())->AddComponent<LineRenderer>();
        forwardLine = world.CreateObject("Forward Line", &predictors->transform())->AddComponent<LineRenderer>();
        // The forward line keeps its points in its own frame, while the reverse line's are in the
        // world. Moving the rig therefore changes the reverse line's points and need not change
        // the forward line's.
        forwardLine->useWorldSpace = false;
        for (game::PredictorBase* p :
             {static_cast<game::PredictorBase*>(reverse), static_cast<game::PredictorBase*>(forward)}) {
            p->frontLeftWheel = frontLeft;
            p->frontRightWheel = frontRight;
            p->rearLeftWheel = rearLeft;
            p->rearRightWheel = rearRight;
            p->trailerLeftWheel = trailerLeft;
            p->trailerRightWheel = trailerRight;
        }
        reverse->line = reverseLine;
        forward->line = forwardLine;
        predictors->SetActive(true);
        Steer(10);
    }
    ~Rig() {
        ABTestManager::ResetFlags();
        // gearButton is static and would outlive the selector it points to. This body runs before
        // the members are destroyed, so the pointer is cleared while the world still exists.
        game::UIGearSelector::gearButton = nullptr;
    }
    Rig(const Rig&) = delete;
    Rig& operator=(const Rig&) = delete;

    void Steer(float degrees) {
        frontLeft->steerAngle = degrees;
        frontRight->steerAngle = degrees;
    }
    // What a fresh run of each model draws now.
    std::vector<glm::vec3> FreshReverse() {
        const std::vector<glm::vec3> shown = reverseLine->positions;
        reverse->SimulateReverse();
        std::vector<glm::vec3> fresh = reverseLine->positions;
        // The shown points have to be put back before returning. EXPECT_EQ holds a reference to
        // this same vector as its other side, so without this line the fresh run would be compared
        // with itself and a missed redraw would pass.
        reverseLine->positions = shown;
        return fresh;
    }
    std::vector<glm::vec3> FreshForward() {
        const std::vector<glm::vec3> shown = forwardLine->positions;
        forward->SimulateForward();
        std::vector<glm::vec3> fresh = forwardLine->positions;
        forwardLine->positions = shown;
        return fresh;
    }
};

struct Change {
    // This also becomes the last part of the test's name, where gtest accepts only letters, digits
    // and underscores.
    const char* name;
    std::function<void(Rig&)> apply;
};

class GuideLineRedraw : public ::testing::TestWithParam<Change> {};

TEST_P(GuideLineRedraw, TheLineFollowsEveryChangeOfItsInputs) {
    Rig r;
    r.gear->gearDirection = kReverse;
    // The lines are drawn and then left with unchanged inputs, so a redraw after the change comes
    // from the change and not from starting up.
    StepFrames(r.world, 3);
    const std::vector<glm::vec3> before = r.reverseLine->positions;
    const std::vector<glm::vec3> forwardBefore = r.forwardLine->positions;
    ASSERT_GT(before.size(), 3u);
    ASSERT_GT(forwardBefore.size(), 3u);
    GetParam().apply(r);
    // A single frame is enough: the redraw has to come in the first frame after the change.
    StepFrames(r.world, 1);
    EXPECT_EQ(r.reverseLine->positions, r.FreshReverse());
    EXPECT_EQ(r.forwardLine->positions, r.FreshForward());
    // One moved line is enough, since some changes reach only one model; ForwardIsReverse, for
    // example, touches just the forward predictor. Without this check, a change that had no effect
    // would pass the two comparisons above.
    EXPECT_TRUE(r.reverseLine->positions != before || r.forwardLine->positions != forwardBefore)
        << "the change moves a line";
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, GuideLineRedraw,
    ::testing::Values(Change{"Steering", [](Rig& r) { r.Steer(-20); }},
                      Change{"RigMoved",
                             [](Rig& r) {
                                 r.rig->transform().SetPosition({4, 0, 1});
                             }},
                      Change{"RigTurned",
                             [](Rig& r) { r.rig->transform().SetRotation(glm::angleAxis(0.3f, glm::vec3(0, 1, 0))); }},
                      Change{"TrailerSwung",
                             [](Rig& r) {
                                 // Only the left marker moves, which shifts the middle of the
                                 // trailer's axle from x 0 to x -0.5 and also sets the axle askew.
                                 r.trailerLeft->transform().SetLocalPosition({-2, 0.5f, -8});
                             }},
                      Change{"MaxSteps",
                             [](Rig& r) {
                                 // With points 0.5 apart, 20 steps cover about 10 units, well
                                 // short of the usual limit of 50, so the number of steps is what
                                 // ends the line.
                                 r.reverse->maxSteps = 20;
                                 r.forward->maxSteps = 20;
                             }},
                      Change{"SimDistance",
                             [](Rig& r) {
                                 // This halves the distance between points, so the line changes
                                 // even where its path stays nearly the same.
                                 r.reverse->simDistance = 0.25f;
                                 r.forward->simDistance = 0.25f;
                             }},
                      Change{"MaxLineLength",
                             [](Rig& r) {
                                 r.reverse->maxLineLength = 10;
                                 r.forward->maxLineLength = 10;
                             }},
                      Change{"ForwardIsReverse", [](Rig& r) { r.forward->isReverse = true; }}),
    [](const ::testing::TestParamInfo<Change>& change) { return std::string(change.param.name); });

TEST(GuideLineUnseen, AWorldNobodySeesRunsNoModelAndCatchesUpWhenSeen) {
    Rig r;
    r.gear->gearDirection = kReverse;
    StepFrames(r.world, 3);
    const std::vector<glm::vec3> seen = r.reverseLine->positions;
    r.world.SetPresented(false);
    // The steering changes while the world is unseen and is not touched again. The frame after the
    // world is shown must still notice that the drawn line is out of date.
    r.Steer(-25);
    StepFrames(r.world, 2);
    EXPECT_EQ(r.reverseLine->positions, seen) << "no run while unseen";
    r.world.SetPresented(true);
    StepFrames(r.world, 1);
    EXPECT_NE(r.reverseLine->positions, seen);
    EXPECT_EQ(r.reverseLine->positions, r.FreshReverse());

    // Out of reverse the line still goes, seen or not, and comes back in reverse.
    r.world.SetPresented(false);
    r.gear->gearDirection = kDrive;
    StepFrames(r.world, 1);
    // Clearing is not put off like the model's run: an unseen world still drops the points when
    // the gear leaves reverse.
    EXPECT_EQ(r.reverseLine->positionCount(), 0);
    r.world.SetPresented(true);
    r.gear->gearDirection = kReverse;
    StepFrames(r.world, 1);
    // The steering is the same as when the line was last drawn, so unchanged inputs must not be
    // taken as a reason to leave the cleared line empty.
    EXPECT_EQ(r.reverseLine->positions, r.FreshReverse());
}

}  // namespace
