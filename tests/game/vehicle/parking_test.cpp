/*
 * Checks when a parking bay's WinTrigger counts a vehicle as parked, and what follows from it. A
 * test turns the vehicle or its trailer, then calls CheckWin or a trigger callback, which
 * completes the run, shows a warning or changes neither. A completion is final, so the table of
 * headings builds a new scene for each row. Part of the state is static, such as
 * TruckEvents::InPlay and WinTrigger::reverseParked, so the process state is reset before a scene
 * is built.
 */
#include <gtest/gtest.h>

#include "engine/fx/ParticleSystem.h"
#include "game/vehicle/UiReverseFTUE.h"
#include "tests/game/level/GameTestScene.h"

using namespace engine;
using game::TruckParkType;
using game::WinTrigger;
using testing_support::StepFrames;
using testing_support::StepSeconds;

namespace {

struct ParkingFixture : ::testing::Test {
    World world;
    // The scene is built on the world, so it has to be declared after it: members are constructed
    // in this order and destroyed in reverse.
    game_test::GameTestScene scene{world};
    WinTrigger* bay = nullptr;

    void SetUp() override {
        game_test::ResetProcessState();
        scene.BuildAll();
        GameObject* bayObject = world.CreateObject("Bay");
        bayObject->SetTag("Finish");
        bayObject->AddComponent<BoxCollider>()->isTrigger = true;
        bay = bayObject->AddComponent<WinTrigger>();
        // One frame passes before a test reads the bay or runs a check. InPlay is set after it, so
        // the test begins with a run in progress whatever that frame did.
        world.Step(1.0 / 60);
        game::TruckEvents::InPlay = true;
    }
    // Turns the cab so it faces `yaw` degrees off the bay's forward.
    void Heading(float yaw, GameObject* part = nullptr) {
        (part ? part : scene.vehicleRoot)->transform().SetEulerAngles({0, yaw, 0});
    }
    bool Completed() const { return scene.truck->gameFinish; }
};

TEST_F(ParkingFixture, ToleranceComesFromTheSceneSettings) {
    // 0.95 is the cosine of about 18 degrees: a vehicle may stand that far off the bay's axis, in
    // either direction.
    EXPECT_FLOAT_EQ(bay->dotProductMaxValuee, 0.95f);
    EXPECT_FLOAT_EQ(bay->dotProductMaxNegValue, -0.95f);
}

TEST_F(ParkingFixture, HeadingTable) {
    struct Case {
        TruckParkType type;
        float yaw;  // 0 = reversed in, 180 = nose-first
        bool completes;
        bool warns;
        bool reverseParked;  // what a completion writes; a check that does not complete writes nothing
    };
    // The checked value is the cosine of the yaw. At 190 degrees it is -0.985, past the negative
    // limit, which REVERSE_ONLY answers with the warning and BOTH would take as parked nose-first.
    // At 155 it is -0.906, between the limits, so even BOTH does nothing.
    const Case cases[] = {
        {TruckParkType::REVERSE_ONLY, 10, true, false, true},    // a = 0.985
        {TruckParkType::REVERSE_ONLY, 25, false, false, false},  // a = 0.906
        {TruckParkType::REVERSE_ONLY, 190, false, true, false}, {TruckParkType::REVERSE_ONLY, 90, false, false, false},
        {TruckParkType::BOTH, 180, true, false, false},         {TruckParkType::BOTH, 5, true, false, true},
        {TruckParkType::BOTH, 155, false, false, false},
    };
    for (const Case& c : cases) {
        // A completed run cannot be checked afresh, so each row gets its own world and truck and
        // does not use the fixture's.
        World w;
        game_test::ResetProcessState();
        game_test::GameTestScene s(w);
        s.BuildAll();
        GameObject* b = w.CreateObject("Bay");
        WinTrigger* trigger = b->AddComponent<WinTrigger>();
        trigger->parkType = c.type;
        w.Step(1.0 / 60);
        // A completion must write the flag; any other check must leave it as it was.
        const bool before = c.completes ? !c.reverseParked : true;
        WinTrigger::reverseParked = before;
        s.vehicleRoot->transform().SetEulerAngles({0, c.yaw, 0});
        trigger->CheckWin(*s.truck);
        EXPECT_EQ(s.truck->gameFinish, c.completes) << int(c.type) << " yaw " << c.yaw;
        EXPECT_EQ(s.warning->panel->activeSelf(), c.warns) << int(c.type) << " yaw " << c.yaw;
        // The destination is written by every check in the table, including those that neither
        // complete nor warn.
        EXPECT_EQ(s.truck->destination.get(), b);
        EXPECT_EQ(WinTrigger::reverseParked, c.completes ? c.reverseParked : before) << int(c.type) << " yaw " << c.yaw;
    }
}

TEST_F(ParkingFixture, OnlyTheTrailersHeadingCounts) {
    GameObject* trailer = world.CreateObject("Trailer");
    scene.truck->truckSecondPart = trailer;
    // The cab stands straight throughout and would pass by itself, so the first refusal can only
    // come from the trailer: cos 30 is 0.866, below 0.95. At 8 degrees it is 0.990 and the same
    // bay completes.
    Heading(0);
    Heading(30, trailer);
    bay->CheckWin(*scene.truck);
    EXPECT_FALSE(Completed());
    EXPECT_NEAR(bay->secondPartCurrentValue, std::cos(glm::radians(30.0f)), 1e-4f);
    Heading(8, trailer);
    bay->CheckWin(*scene.truck);
    EXPECT_TRUE(Completed());
}

TEST_F(ParkingFixture, WinFreezesTheVehicleAndShowsTheScreenLater) {
    Heading(0);
    bay->CheckWin(*scene.truck);
    EXPECT_FALSE(game::TruckEvents::InPlay);
    EXPECT_FALSE(bay->GetComponent<BoxCollider>()->enabled());
    EXPECT_FALSE(scene.refs->levelText->gameObject().activeSelf());
    // A later check does nothing more: one win, one "Complete".
    bay->CheckWin(*scene.truck);
    // The complete screen comes with a delay, so the world has to run for a while before it and
    // the recorded event can be checked.
    StepSeconds(world, 3.1);
    EXPECT_TRUE(scene.CompleteShown());
    EXPECT_EQ(Zentari::HyperCasual::AnalyticsManager::RecordedEvents().back().parameters.at("State_"), "Complete");
    EXPECT_EQ(scene.LevelEvents("Complete"), 1);
}

TEST_F(ParkingFixture, FireworksStartOneFifthOfASecondApart) {
    // The lists differ in length, two on the left and three on the right, so the last step has a
    // partner on one side only and must still start it.
    std::vector<ParticleSystem*> left, right;
    for (int i = 0; i < 5; ++i) {
        auto* p = world.CreateObject("Fx")->AddComponent<ParticleSystem>();
        p->playOnAwake = false;
        // The systems are stopped first, so one that plays later was started by the bay.
        p->Stop(true, true);
        (i < 2 ? left : right).push_back(p);
    }
    for (auto* p : left) bay->particlesLeft.push_back(p);
    for (auto* p : right) bay->particlesRight.push_back(p);
    Heading(0);
    bay->CheckWin(*scene.truck);
    world.Step(1.0 / 60);
    EXPECT_TRUE(left[0]->isPlaying());
    EXPECT_TRUE(right[0]->isPlaying());
    EXPECT_FALSE(left[1]->isPlaying());
    // Together with the first frame this makes about 0.217 seconds: past the second start at 0.2
    // and short of the third at 0.4.
    StepSeconds(world, 0.2);
    EXPECT_TRUE(left[1]->isPlaying());
    EXPECT_TRUE(right[1]->isPlaying());
    EXPECT_FALSE(right[2]->isPlaying());
    StepSeconds(world, 0.2);
    EXPECT_TRUE(right[2]->isPlaying());
}

TEST_F(ParkingFixture, SomethingWithoutVehicleEventsIsIgnored) {
    GameObject* prop = world.CreateObject("Cone");
    auto* collider = prop->AddComponent<BoxCollider>();
    bay->OnTriggerStay(*collider);
    bay->OnTriggerEnter(*collider);
    EXPECT_EQ(scene.truck->destination.get(), nullptr) << "a prop's touch is no parking check";
    EXPECT_FALSE(Completed());
    // The vehicle's own collider, below the events' object, is found through its parents.
    GameObject* bumper = world.CreateObject("Bumper", &scene.truck->transform());
    Heading(0);
    bay->OnTriggerStay(*bumper->AddComponent<BoxCollider>());
    EXPECT_TRUE(Completed());
}

TEST_F(ParkingFixture, WarningShowsOnceAndHidesWhenTheVehicleLeaves) {
    Heading(180);
    // The bay's parkType is left as it was created. Nose-first gives -1, and a warning instead of
    // a completion matches the REVERSE_ONLY rows of the table.
    bay->CheckWin(*scene.truck);
    EXPECT_TRUE(scene.warning->panel->activeSelf());
    EXPECT_TRUE(scene.warning->pulsing());
    StepSeconds(world, 0.4);
    // The scale is taken in the middle of a pulse, since a restart could go unnoticed if it were
    // compared at the pulse's starting size.
    const glm::vec3 midPulse = scene.warning->warningSign->transform().localScale();
    bay->CheckWin(*scene.truck);  // a repeated check does not restart the pulse
    EXPECT_EQ(scene.warning->warningSign->transform().localScale(), midPulse);
    scene.truck->OnTriggerExit(*bay->GetComponent<BoxCollider>());
    EXPECT_FALSE(scene.warning->panel->activeSelf());
    EXPECT_FALSE(scene.warning->pulsing());
    // Hiding must also put the scale back; otherwise the sign would keep the size it had when the
    // pulse was interrupted.
    EXPECT_EQ(scene.warning->warningSign->transform().localScale(), glm::vec3(0.9f));
}

TEST_F(ParkingFixture, ReverseHintOnlyOnTheSecondLevelAndOnlyOnce) {
    auto makeHint = [&](int level) {
        game::LevelManager::currentLevel = level;
        GameObject* holder = world.CreateObject("Hint");
        GameObject* panel = world.CreateObject("Panel", &holder->transform());
        // The holder is inactive while the component is added and given its panel, so the hint
        // does not wake without one. Levels count from 0, so level 1 is the second.
        holder->SetActive(false);
        auto* hint = holder->AddComponent<game::UiReverseFTUE>();
        hint->panel = panel;
        holder->SetActive(true);
        return hint;
    };
    EXPECT_FALSE(makeHint(0)->panel->activeSelf());
    game::UiReverseFTUE* hint = makeHint(1);
    EXPECT_TRUE(hint->panel->activeSelf());
    EXPECT_EQ(Settings::Get().GetInt("ReverseFTUE.shown"), 1);
    // The level is right this time, but the stored setting from the hint before keeps this one
    // hidden.
    EXPECT_FALSE(makeHint(1)->panel->activeSelf()) << "shown once per installation";

    Heading(90);  // across the bay: the run goes on (its end would hide the hint)
    StepFrames(world, 2);
    EXPECT_TRUE(hint->panel->activeSelf());
    // Changing to reverse is what the hint asks for, so it goes away without the level ending.
    scene.controller->StartChangeGear(-1);
    StepSeconds(world, 0.5);
    EXPECT_FALSE(hint->panel->activeSelf());
    EXPECT_FALSE(hint->isBeingShown);
}

}  // namespace
