// The moving parts of vehicles: the forklift's lift, the telehandler's boom,
// a hydraulic ram, a joint that follows a body, the van's doors, and the
// debug scene's vehicle selector that hands the keys to one vehicle.
#include <gtest/gtest.h>

#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Content.h"
#include "engine/core/MathUtil.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Graphic.h"
#include "game/vehicle/ForkController.h"
#include "game/vehicle/KinematicHinge.h"
#include "game/vehicle/NewCarUserControl.h"
#include "game/vehicle/SelectVehicle.h"
#include "game/vehicle/SetTargetRotation.h"
#include "game/vehicle/TelehandlerForkliftController.h"
#include "game/vehicle/VehicleBackDoors.h"
#include "tests/support/WorldFixture.h"

using namespace engine;
using testing_support::StepFrames;
using testing_support::StepSeconds;

namespace {

// One second held is 1 / 0.02 = 50 Step calls, each moving a part by its speed times 0.02. Parts
// may come to rest a step past a limit, so several tolerances below are written in terms of this
// value.
constexpr float kStep = 0.02f;

// ------------------------------------------------------------ the forklift's lift

struct Lift : ::testing::Test {
    World world;
    game::ForkController* lift = nullptr;
    GameObject* fork = nullptr;
    GameObject* mast = nullptr;

    void SetUp() override {
        GameObject* truck = world.CreateObject("ForkLift");
        fork = world.CreateObject("Fork", &truck->transform());
        mast = world.CreateObject("Mast", &truck->transform());
        lift = truck->AddComponent<game::ForkController>();
        lift->fork = fork;
        lift->mast = mast;
        lift->speedTranslate = 0.5f;
        lift->minY = {0, 0.1f, 0};
        lift->maxY = {0, 3.0f, 0};
        // The mast's upper limit has a second role: the fork's height is compared with it to
        // decide whether the mast moves along. Changing maxYmast therefore shifts the expected
        // values of both parts.
        lift->minYmast = {0, 1.0f, 0};
        lift->maxYmast = {0, 2.0f, 0};
    }
    void Place(float forkY, float mastY) {
        // The fork's x and z are not zero, while those of the limits are, so a clamp that copied a
        // whole limit vector instead of its height would show up.
        fork->transform().SetPosition({0.3f, forkY, 1.2f});
        mast->transform().SetPosition({0, mastY, 1.0f});
    }
    void Hold(bool up, bool down, float seconds) {
        // Rounding matters because 0.4f / 0.02f may land just under 20; truncating would lose a
        // step and with it 0.01 of height.
        for (int i = 0; i < static_cast<int>(std::lround(seconds / kStep)); ++i) lift->Step(kStep, up, down);
    }
};

TEST_F(Lift, TheForkRisesAloneUntilPastTheMastsTopThenTakesTheMastAlong) {
    struct Case {
        const char* name;
        float forkY, mastY;
        bool up, down;
        float seconds;
        float forkAfter, mastAfter;
    };
    // At 0.5 units a second a step moves 0.01. In the third row 50 steps take the fork from 2.2 to
    // 2.7 and the mast from 1.0 to 1.5. The second row starts exactly at 2.0 and leaves the mast
    // alone, so the fork must be strictly above. In the fifth, 100 steps would reach -0.5, but the
    // fork rests at 0.09, one step under its floor. The last row is pulled back to both limits
    // without a key.
    const Case cases[] = {
        {"low, up", 0.5f, 1.0f, true, false, 1.0f, 1.0f, 1.0f},
        {"at the mast's top, up one step", 2.0f, 1.0f, true, false, kStep, 2.0f + 0.5f * kStep, 1.0f},
        {"above the mast's top, up", 2.2f, 1.0f, true, false, 1.0f, 2.7f, 1.5f},
        {"above the mast's top, down", 2.6f, 1.4f, false, true, 0.4f, 2.4f, 1.2f},
        {"low, down to the floor", 0.5f, 1.0f, false, true, 2.0f, 0.1f - 0.5f * kStep, 1.0f},
        {"too high, nothing held", 5.0f, 4.0f, false, false, kStep, 3.0f, 2.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Place(c.forkY, c.mastY);
        Hold(c.up, c.down, c.seconds);
        EXPECT_NEAR(fork->transform().position().y, c.forkAfter, 1e-3f);
        EXPECT_NEAR(mast->transform().position().y, c.mastAfter, 1e-3f);
        EXPECT_FLOAT_EQ(fork->transform().position().x, 0.3f) << "only the height moves";
        EXPECT_FLOAT_EQ(fork->transform().position().z, 1.2f);
    }
}

TEST_F(Lift, HeldLongTheForkAndMastStopAtTheirTops) {
    Place(0.2f, 1.0f);
    // The fork needs 180 steps from 0.2 to 2.0, then about 100 more with the mast. The rest of the
    // 1000 steps push against the limits.
    Hold(true, false, 20);
    // Each step clamps, then moves: a held key rests one step above the limit.
    EXPECT_NEAR(fork->transform().position().y, 3.0f, 0.5f * kStep + 1e-4f);
    EXPECT_NEAR(mast->transform().position().y, 2.0f, 0.5f * kStep + 1e-4f);
    // The flag is still set while both parts rest at their tops, so it does not mean that the
    // mast's height is changing.
    EXPECT_TRUE(lift->mastMoveTrue);
}

// ------------------------------------------------------------ the telehandler's boom

struct Boom : ::testing::Test {
    World world;
    game::TelehandlerForkliftController* boom = nullptr;
    GameObject *arm = nullptr, *telescope = nullptr, *carriage = nullptr;

    void SetUp() override {
        GameObject* body = world.CreateObject("Telehandler");
        arm = world.CreateObject("Boom", &body->transform());
        telescope = world.CreateObject("Telescope", &arm->transform());
        // Each part hangs from the one before, so pitching the boom would pitch the carriage by
        // the same angle. Only an opposite turn of the carriage's local pitch keeps it level.
        carriage = world.CreateObject("Carriage", &telescope->transform());
        carriage->transform().SetLocalEulerAngles({0, 0, 0});
        boom = body->AddComponent<game::TelehandlerForkliftController>();
        boom->Arrow1 = arm;
        boom->Arrow2 = telescope;
        boom->detail1 = carriage;
        // Raising the boom is a negative pitch, which is why its maximum, -40, is numerically
        // below its minimum, 5. The carriage's limits run the usual way: 30 is tilted up and -20
        // down.
        boom->maxAngleArr = -40;
        boom->minAngleArr = 5;
        boom->maxAngleDet = 30;
        boom->minAngleDet = -20;
        boom->ArrowSpeed = 10;
        boom->Arrow2SpeedForward = 1;
        boom->forwardPos = {0, 0, 2};
        boom->rearPos = {0, 0, 0};
        // Awake is called by hand once the parts, limits and end positions are filled in, so
        // anything it takes from them comes from this setup.
        boom->Awake();
    }
    void Hold(const game::TelehandlerForkliftController::Keys& keys, float seconds) {
        for (int i = 0; i < static_cast<int>(std::lround(seconds / kStep)); ++i) boom->Step(kStep, keys);
    }
    // Euler angles can come back in the range 0 to 360. Taking the remainder by 360 folds them
    // around zero: 340 becomes -20, which can be compared with the signed limits.
    float BoomPitch() const { return std::remainder(EulerFromQuat(arm->transform().localRotation()).x, 360.0f); }
    float CarriagePitch() const { return std::remainder(carriage->transform().localEulerAngles().x, 360.0f); }
};

TEST_F(Boom, RaisingTheBoomTiltsTheCarriageBackSoTheForksStayLevel) {
    Hold({.boomUp = true}, 2);
    // Two seconds at 10 degrees a second pitch the boom to -20. The carriage's local 20 cancels
    // that, so the two sum to zero.
    EXPECT_NEAR(BoomPitch(), -20, 0.05f);
    EXPECT_NEAR(CarriagePitch(), 20, 0.05f);
    Hold({.boomUp = true}, 10);
    EXPECT_NEAR(BoomPitch(), -40, 0.05f) << "the boom stops at its limit";
    // This is beyond maxAngleDet, which is 30: the levelling follows the boom and is not held to
    // the limits that stop the tilt keys.
    EXPECT_NEAR(CarriagePitch(), 40, 0.05f) << "and so does the carriage's tilt";
    // Lowering: the carriage comes back down to level, no further.
    Hold({.boomDown = true}, 10);
    // The 45 degrees from -40 to 5 take 4.5 of the ten seconds held; the remainder checks that the
    // boom stays at its stop.
    EXPECT_NEAR(BoomPitch(), 5, 0.05f);
    EXPECT_NEAR(CarriagePitch(), 0, 1e-3f) << "level again, not tilted forward by the boom's last 5 degrees";
}

TEST_F(Boom, TheCarriageTiltsWithinItsLimitsAndTheTelescopeRunsBetweenItsEnds) {
    Hold({.tiltUp = true}, 10);
    // The tolerance is one step's turn, 10 x 0.02 = 0.2 degrees, since the tilt may stop just past
    // its limit.
    EXPECT_NEAR(CarriagePitch(), 30, 10 * kStep + 1e-3f);
    EXPECT_FALSE(boom->startRotDetailBool);
    Hold({.tiltDown = true}, 10);
    EXPECT_NEAR(CarriagePitch(), -20, 10 * kStep + 1e-3f);

    Hold({.extend = true}, 1);
    EXPECT_NEAR(telescope->transform().localPosition().z, 1.0f, 1e-3f);
    Hold({.extend = true}, 5);
    // One unit was left and five seconds are held. The tolerance is far below a step of 0.02, so
    // the telescope has to land on forwardPos itself, without the overshoot allowed to the tilt.
    EXPECT_NEAR(telescope->transform().localPosition().z, 2.0f, 1e-4f);
    Hold({.retract = true}, 5);
    EXPECT_NEAR(telescope->transform().localPosition().z, 0.0f, 1e-4f);
}

// ------------------------------------------------------------ a ram, a following joint, the doors

TEST(KinematicRam, BothEndsFaceEachOtherKeepingTheirUp) {
    World world;
    GameObject* base = world.CreateObject("Ram Base");
    GameObject* rod = world.CreateObject("Rod End");
    base->transform().SetPosition({0, 1, 0});
    rod->transform().SetPosition({0, 3, 2});
    auto* ram = world.CreateObject("Ram")->AddComponent<game::kinematicHinge>();
    // This frame runs with both hinges still null, which the component has to accept without
    // turning anything.
    StepFrames(world, 1);
    EXPECT_NEAR(base->transform().forward().z, 1, 1e-5f) << "not set: nothing turns";
    ram->Hinge1 = base;
    ram->Hinge2 = rod;
    StepFrames(world, 1);
    // From (0, 1, 0) to (0, 3, 2) is (0, 2, 2), a line rising at 45 degrees. The base looks along
    // it and the rod end looks back.
    const glm::vec3 along = glm::normalize(glm::vec3(0, 2, 2));
    EXPECT_LT(glm::distance(base->transform().forward(), along), 1e-4f);
    EXPECT_LT(glm::distance(rod->transform().forward(), -along), 1e-4f);
    // Matching forward vectors would still allow a roll about the ram's axis; right staying on +X
    // rules that out.
    EXPECT_NEAR(base->transform().right().x, 1, 1e-4f);
    // The boom moves: the ends follow in the same frame.
    rod->transform().SetPosition({0, 1, 3});
    StepFrames(world, 1);
    EXPECT_LT(glm::distance(base->transform().forward(), glm::vec3(0, 0, 1)), 1e-4f);
}

TEST(FollowingJoint, TurnsTowardsTheOtherBodyAsFastAsItSpinsAndDrivesItsJoint) {
    World world;
    GameObject* other = world.CreateObject("Truck");
    auto* spinning = other->AddComponent<Rigidbody>();
    spinning->SetUseGravity(false);
    // The other body starts a quarter turn away, so a follower that turned at a fixed rate would
    // already move during the first second, while the body is still.
    other->transform().SetRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
    StepFrames(world, 1);
    GameObject* part = world.CreateObject("Cart");
    auto* joint = part->AddComponent<ConfigurableJoint>();
    auto* follower = part->AddComponent<game::SetTargetRotation>();
    follower->other = spinning;

    StepSeconds(world, 1);
    EXPECT_NEAR(Angle(part->transform().rotation(), glm::quat(1, 0, 0, 0)), 0, 1e-4f) << "the other is still";
    spinning->SetAngularVelocity({0, 2, 0});
    // Without drag the spin stays at 2 rad/s for the whole half second, which keeps the expected
    // angle a plain product.
    spinning->SetAngularDrag(0);
    StepSeconds(world, 0.5);
    // 2 rad/s x 0.5: one degree per second towards the other's rotation (still on the same side).
    EXPECT_NEAR(Angle(part->transform().rotation(), glm::quat(1, 0, 0, 0)), 0.5f, 0.03f);
    // Meanwhile the other body turns 1 radian, from 90 to about 147 degrees. That is still under
    // 180, so the short way round keeps the same sign.
    EXPECT_GT(part->transform().forward().x, 0) << "towards the other, which faces +X";
    EXPECT_LT(Angle(joint->targetRotation, part->transform().localRotation()), 1e-3f);
}

TEST(BackDoors, OHeldOpensAndCHeldCloses) {
    World world;
    auto& input = world.GetOrAddSystem<InputSystem>(world);
    GameObject* van = world.CreateObject("Van");
    auto* anim = van->AddComponent<ui::Animator>();
    anim->parameters = {{"Open", false}, {"Close", false}};
    auto* doors = van->AddComponent<game::VehicleBackDoors>();
    // The reference is filled as soon as the component is added, before a frame runs, so the
    // Animator has to be on the van first.
    EXPECT_EQ(doors->_anim.get(), anim);
    StepFrames(world, 1);
    EXPECT_FALSE(anim->GetBool("Open"));

    input.KeyDown(Key::O);
    StepFrames(world, 2);
    EXPECT_TRUE(anim->GetBool("Open"));
    EXPECT_FALSE(anim->GetBool("Close"));
    input.KeyUp(Key::O);
    StepFrames(world, 2);
    EXPECT_TRUE(anim->GetBool("Open")) << "the doors stay as they are when no key is held";
    input.KeyDown(Key::C);
    StepFrames(world, 2);
    // C must clear Open as well as set Close; writing only its own flag would leave both true.
    EXPECT_FALSE(anim->GetBool("Open"));
    EXPECT_TRUE(anim->GetBool("Close"));
}

// ------------------------------------------------------------ the vehicle debug scene

TEST(VehicleDebugScene, KeysHandTheInputsLiftAndDoorsToOneVehicle) {
    World world;
    // The issue list belongs to Content and not to this world, so entries left by an earlier test
    // would fail the check below.
    Content::ClearIssues();
    ASSERT_TRUE(Content::BuildScene(world, "scenes/vehicles_debug"));
    // Reading front() in the message depends on gtest evaluating a streamed message only on
    // failure, when the list has an entry.
    EXPECT_TRUE(Content::Issues().empty())
        << Content::Issues().front().path << ": " << Content::Issues().front().message;
    auto& input = world.GetOrAddSystem<InputSystem>(world);
    StepFrames(world, 2);
    auto* select = world.FindObjectOfType<game::SelectVehicle>();
    ASSERT_NE(select, nullptr);
    GameObject* forklift = world.Find("ForkLift");
    GameObject* van = world.Find("Van");
    GameObject* telehandler = world.Find("TelehandlerForklift");
    ASSERT_TRUE(forklift && van && telehandler);
    // The tag is a null pointer that is never read; only its type selects the component. A missing
    // component counts as not enabled, so a chosen vehicle that lacks one fails the comparison.
    auto enabled = [](GameObject* g, auto* tag) {
        using T = std::remove_pointer_t<decltype(tag)>;
        T* c = g->GetComponentInChildren<T>(true);
        return c && c->enabled();
    };
    constexpr game::NewCarUserControl* kInput = nullptr;
    constexpr game::ForkController* kFork = nullptr;
    constexpr game::VehicleBackDoors* kDoors = nullptr;
    constexpr game::TelehandlerForkliftController* kBoom = nullptr;

    struct Case {
        Key key;  // Key::None: as the scene starts
        GameObject* chosen;
        bool fork, doors, boom, help;
    };
    // The rows share one world and build on each other: each switch must also turn off what the
    // row before turned on. The last row goes back to the forklift from the telehandler, so it
    // also checks that the help text is hidden again.
    const Case cases[] = {{Key::None, forklift, true, false, false, false},
                          {Key::Alpha2, van, false, true, false, false},
                          {Key::Alpha9, telehandler, false, false, true, true},
                          {Key::Alpha1, forklift, true, false, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen->name());
        if (c.key != Key::None) {
            input.KeyDown(c.key);
            StepFrames(world, 1);
            // Releasing the key and running another frame makes the next row's press a new one.
            input.KeyUp(c.key);
            StepFrames(world, 1);
        }
        EXPECT_EQ(select->currentVehicle.get(), c.chosen);
        for (GameObject* v : {forklift, van, telehandler}) EXPECT_EQ(enabled(v, kInput), v == c.chosen) << v->name();
        EXPECT_EQ(enabled(forklift, kFork), c.fork);
        EXPECT_EQ(enabled(van, kDoors), c.doors);
        EXPECT_EQ(enabled(telehandler, kBoom), c.boom);
        EXPECT_EQ(select->uiText->activeSelf(), c.help);
        EXPECT_EQ(select->UICurrentCar->text, "Current vehicle: " + c.chosen->name());
    }
}

}  // namespace
