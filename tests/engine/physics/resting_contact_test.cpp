// Pairs that rest on both sides (asleep, or static geometry) are not read again each step: with
// nobody listening for their stay callbacks they are kept quietly, and waking does not end them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics/Collision.h"
#include "tests/engine/physics/PhysicsFixture.h"

namespace {

using physics_test::PhysicsFixture;

// Hears enters and exits only: its stays are the base class's, which tell the physics to skip them.
struct EnterExit : engine::Component {
    std::vector<std::string> events;
    void OnCollisionEnter(const engine::Collision& c) override { events.push_back("enter " + c.gameObject->name()); }
    void OnCollisionExit(const engine::Collision& c) override { events.push_back("exit " + c.gameObject->name()); }
};

struct StayCounter : engine::Component {
    int stays = 0, triggerStays = 0;
    void OnCollisionStay(const engine::Collision&) override { ++stays; }
    void OnTriggerStay(engine::Collider&) override { ++triggerStays; }
};

using RestingContactTest = PhysicsFixture;

TEST_F(RestingContactTest, ASleepingPairKeepsItsContactAndWakingEndsNothing) {
    Ground();
    engine::GameObject* box = Box("Box", {0, 0.5f, 0});
    auto* rec = box->AddComponent<EnterExit>();
    Seconds(4.0);
    auto* body = box->GetComponent<engine::Rigidbody>();
    ASSERT_TRUE(body->IsSleeping());
    EXPECT_EQ(rec->events, (std::vector<std::string>{"enter Ground"}));
    body->WakeUp();
    body->AddForce({0, 0, 1});  // a nudge along the ground: still touching
    Seconds(0.5);
    EXPECT_EQ(rec->events, (std::vector<std::string>{"enter Ground"})) << "no exit and enter again on waking";
    body->SetPosition({0, 5, 0});
    Frames(2);
    EXPECT_EQ(rec->events.back(), "exit Ground");
}

TEST_F(RestingContactTest, StayListenersStillHearAboutSleepingPairs) {
    // Collision stays on the body, and trigger stays on a static trigger the sleeping body rests in.
    Ground();
    engine::GameObject* bay = StaticBox("Bay", {0, 0.5f, 0}, {3, 1, 3}, true);
    auto* bayStays = bay->AddComponent<StayCounter>();
    engine::GameObject* box = Box("Box", {0, 0.5f, 0});
    auto* boxStays = box->AddComponent<StayCounter>();
    Seconds(4.0);
    ASSERT_TRUE(box->GetComponent<engine::Rigidbody>()->IsSleeping());
    const int stays = boxStays->stays, triggerStays = bayStays->triggerStays;
    Seconds(1.0);
    EXPECT_GE(boxStays->stays - stays, 45) << "a step without its stay";
    EXPECT_GE(bayStays->triggerStays - triggerStays, 45);
}

TEST_F(RestingContactTest, AQuietPairEndsWhenItsColliderGoesAndHeardAgainItContinues) {
    Ground();
    engine::GameObject* a = Box("A", {-3, 0.5f, 0});
    engine::GameObject* b = Box("B", {3, 0.5f, 0});
    auto* recA = a->AddComponent<EnterExit>();
    auto* ground = world.Find("Ground");
    auto* groundRec = ground->AddComponent<EnterExit>();
    Seconds(4.0);
    ASSERT_TRUE(a->GetComponent<engine::Rigidbody>()->IsSleeping());
    ASSERT_TRUE(b->GetComponent<engine::Rigidbody>()->IsSleeping());
    EXPECT_EQ(recA->events, (std::vector<std::string>{"enter Ground"}));

    // A stay listener joins a sleeping body: its pair is read again, as a contact that goes on.
    auto* stays = a->AddComponent<StayCounter>();
    Seconds(0.5);
    EXPECT_GE(stays->stays, 25);
    EXPECT_EQ(recA->events, (std::vector<std::string>{"enter Ground"})) << "no second enter";

    // A resting body goes: the ground hears its exit at once.
    const size_t before = groundRec->events.size();
    world.DestroyImmediate(b);
    ASSERT_EQ(groundRec->events.size(), before + 1);
    EXPECT_EQ(groundRec->events.back(), "exit B");
    Seconds(0.5);
    EXPECT_EQ(groundRec->events.size(), before + 1) << "nothing more about the pair that went";
}

}  // namespace
