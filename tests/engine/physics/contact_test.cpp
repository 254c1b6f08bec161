// Collision and trigger callbacks: what they carry, when they come, and that
// nothing reaches an object that has left.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics/Collision.h"
#include "tests/engine/physics/PhysicsFixture.h"

namespace {

using engine::Collider;
using engine::Collision;
using engine::Rigidbody;
using physics_test::PhysicsFixture;

// Logs enters and exits as text in arrival order, with a leading "t" for the trigger kind, so a
// test can compare the whole list and catch a missing, repeated or misplaced callback. Stays come
// step after step and are only counted.
struct Recorder : engine::Component {
    std::vector<std::string> events;
    std::vector<float> enterSpeeds;
    std::vector<glm::vec3> enterNormals;
    int stays = 0;
    int triggerStays = 0;
    void OnCollisionEnter(const Collision& c) override {
        events.push_back("enter " + c.gameObject->name());
        enterSpeeds.push_back(glm::length(c.relativeVelocity));
        // A contact list may be empty, so enterNormals can be shorter than enterSpeeds and their
        // indices need not match.
        if (!c.contacts.empty()) enterNormals.push_back(c.contacts[0].normal);
    }
    void OnCollisionStay(const Collision&) override { ++stays; }
    void OnCollisionExit(const Collision& c) override { events.push_back("exit " + c.gameObject->name()); }
    void OnTriggerEnter(Collider& other) override { events.push_back("tenter " + other.gameObject().name()); }
    void OnTriggerStay(Collider&) override { ++triggerStays; }
    void OnTriggerExit(Collider& other) override { events.push_back("texit " + other.gameObject().name()); }
};

using ContactTest = PhysicsFixture;

TEST_F(ContactTest, HeadOnHitReportsTheApproachSpeed) {
    // The vehicle events count a hit only above 1 unit/s: the reported speed must be right either side of it.
    for (const float speed : {0.9f, 1.1f, 3.0f}) {
        // Each speed gets its own world, so no body or recorder from the previous run can add to
        // the counts.
        engine::World w;
        auto* wall = w.CreateObject("Wall");
        wall->transform().SetPosition({0, 0, 3});
        wall->AddComponent<engine::BoxCollider>()->size = {4, 4, 0.5f};
        auto* car = w.CreateObject("Car");
        // With sizes as full edge lengths, the car's front is at z = 1 and the wall's face at 3 -
        // 0.25 = 2.75. The gap of 1.75 takes about 1.9 s at 0.9 units/s, so even the slowest run
        // hits within the three seconds.
        car->AddComponent<engine::BoxCollider>()->size = {1, 1, 2};
        auto* body = car->AddComponent<Rigidbody>();
        body->SetUseGravity(false);
        body->SetMass(1000);
        body->SetVelocity({0, 0, speed});
        auto* rec = car->AddComponent<Recorder>();
        auto* wallRec = wall->AddComponent<Recorder>();
        testing_support::StepSeconds(w, 3.0);
        ASSERT_EQ(rec->enterSpeeds.size(), 1u) << speed;
        // The tolerance of 0.02 is well under the 0.1 that separates 0.9 and 1.1 from the
        // threshold, so a speed that passes here is on the right side of it. Recorder stores a
        // length, so both sides expect the same positive number.
        EXPECT_NEAR(rec->enterSpeeds[0], speed, 0.02f) << speed;
        EXPECT_EQ(rec->events.front(), "enter Wall");
        ASSERT_EQ(wallRec->enterSpeeds.size(), 1u);
        EXPECT_NEAR(wallRec->enterSpeeds[0], speed, 0.02f);
        ASSERT_FALSE(rec->enterNormals.empty());
        EXPECT_NEAR(rec->enterNormals[0].z, -1.0f, 0.05f) << "the normal points from the wall towards the car";
        // Each side gets the normal from its own point of view, so the wall's is the car's
        // reversed.
        EXPECT_NEAR(wallRec->enterNormals[0].z, 1.0f, 0.05f);
    }
}

TEST_F(ContactTest, RestingContactEntersOnceStaysAndExitsWhenLifted) {
    Ground();
    engine::GameObject* box = Box("Box", {0, 1, 0});
    auto* rec = box->AddComponent<Recorder>();
    Seconds(2.0);
    // Comparing the full list also rules out an exit and a second enter while the box settles.
    EXPECT_EQ(rec->events, (std::vector<std::string>{"enter Ground"}));
    EXPECT_GT(rec->stays, 50);
    // Setting the position breaks the contact at once, and two frames are enough to notice it but
    // too few for the box to fall back and enter again.
    box->GetComponent<Rigidbody>()->SetPosition({0, 5, 0});
    Frames(2);
    EXPECT_EQ(rec->events.back(), "exit Ground");
}

TEST_F(ContactTest, CollisionOnAChildColliderReachesTheBodyObjectToo) {
    Ground();
    engine::GameObject* root = world.CreateObject("Truck");
    root->transform().SetPosition({0, 1, 0});
    engine::GameObject* hull = world.CreateObject("Hull", &root->transform());
    // The hull has the only collider and no body of its own. The root's body is added afterwards
    // and has to take in a collider that already exists on a child.
    hull->AddComponent<engine::BoxCollider>();
    root->AddComponent<Rigidbody>();
    auto* onRoot = root->AddComponent<Recorder>();
    auto* onHull = hull->AddComponent<Recorder>();
    Seconds(1.5);
    EXPECT_EQ(onRoot->events, (std::vector<std::string>{"enter Ground"}));
    EXPECT_EQ(onHull->events, (std::vector<std::string>{"enter Ground"}));
}

TEST_F(ContactTest, TriggerReportsEnterStayExitAndKeepsOverlapAcrossKinematicSwitches) {
    engine::GameObject* bay = StaticBox("Bay", {0, 0, 0}, {4, 2, 4}, true);
    auto* bayRec = bay->AddComponent<Recorder>();
    engine::GameObject* car = Box("Car", {-6, 0, 0});
    auto* body = car->GetComponent<Rigidbody>();
    body->SetUseGravity(false);
    auto* carRec = car->AddComponent<Recorder>();
    // The bay spans x from -2 to 2. In 1.25 s at 4 units/s the car goes from -6 to -1, so its unit
    // box lies between -1.5 and -0.5, wholly inside.
    body->SetVelocity({4, 0, 0});
    Seconds(1.25);  // now well inside
    body->SetVelocity({0, 0, 0});
    ASSERT_EQ(bayRec->events, (std::vector<std::string>{"tenter Car"}));
    EXPECT_EQ(carRec->events, (std::vector<std::string>{"tenter Bay"}));

    // Freezing and releasing the car inside the bay is not leaving it.
    body->SetKinematic(true);
    const int staysBefore = bayRec->triggerStays;
    Seconds(0.5);
    body->SetKinematic(false);
    body->SetUseGravity(false);
    Seconds(0.5);
    EXPECT_EQ(bayRec->events, (std::vector<std::string>{"tenter Car"}));
    // At 0.02 s a step, the two half seconds give about 50 stays. Either half alone gives about
    // 25, so passing 40 needs stays both while kinematic and after release.
    EXPECT_GT(bayRec->triggerStays, staysBefore + 40) << "stays continue while kinematic";

    // A kinematic body moved out leaves.
    body->SetKinematic(true);
    // Sixty moves of 0.1 carry the car from about x = -1 to 5, clear of the bay's edge at 2. Each
    // target is built from the current position, so a step must follow each move before the next
    // one is worked out.
    for (int i = 0; i < 60; ++i) {
        body->MovePosition(body->position() + glm::vec3(0.1f, 0, 0));
        world.Step(0.02);
    }
    EXPECT_EQ(bayRec->events, (std::vector<std::string>{"tenter Car", "texit Car"}));
    // And moved back in, enters again.
    for (int i = 0; i < 60; ++i) {
        body->MovePosition(body->position() - glm::vec3(0.1f, 0, 0));
        world.Step(0.02);
    }
    EXPECT_EQ(bayRec->events.back(), "tenter Car");
}

TEST_F(ContactTest, DeactivatedOrDestroyedObjectsProduceExitsAndNoLaterCallbacks) {
    engine::GameObject* bay = StaticBox("Bay", {0, 0, 0}, {4, 2, 4}, true);
    auto* bayRec = bay->AddComponent<Recorder>();
    Ground();
    engine::GameObject* a = Box("A", {0, 0.5f, 0});
    // B starts at x = 0.7 and A ends at 0.5, so they stand in the bay together without touching
    // each other.
    engine::GameObject* b = Box("B", {1.2f, 0.5f, 0});
    auto* aRec = a->AddComponent<Recorder>();
    Seconds(1.0);
    ASSERT_EQ(bayRec->events.size(), 2u);

    a->SetActive(false);
    // No step runs after SetActive, so the exit has to be delivered from inside that call.
    EXPECT_EQ(bayRec->events.back(), "texit A") << "the exit comes as the object leaves";
    // Copied after the deactivation, so exits that A itself heard on leaving are already in the
    // list.
    const auto aEvents = aRec->events;
    Seconds(0.5);
    EXPECT_EQ(aRec->events, aEvents) << "an inactive object hears nothing";

    world.Destroy(b);
    // Destroy is given a frame to take effect before its exit is expected, unlike the deactivation
    // above.
    Frames(1);
    EXPECT_EQ(bayRec->events.back(), "texit B");
    const size_t count = bayRec->events.size();
    Seconds(0.5);
    EXPECT_EQ(bayRec->events.size(), count);

    a->SetActive(true);
    // The new enter is found by stepping, so reactivation needs some time where the exit needed
    // none.
    Seconds(0.2);
    EXPECT_EQ(bayRec->events.back(), "tenter A") << "reactivated, it enters again";
}

// Destroys itself from a contact callback: later callbacks must not reach it.
struct SelfDestroyer : engine::Component {
    int calls = 0;
    void OnCollisionEnter(const Collision&) override {
        ++calls;
        // The component goes with its object, so this comes last and no member is touched after
        // it.
        world().DestroyImmediate(&gameObject());
    }
};

TEST_F(ContactTest, ObjectDestroyedInsideACallbackIsNotCalledAgain) {
    Ground();
    engine::GameObject* box = Box("Box", {0, 0.6f, 0});
    box->AddComponent<SelfDestroyer>();
    auto* groundRec = world.Find("Ground")->AddComponent<Recorder>();
    Seconds(1.0);
    EXPECT_EQ(world.Find("Box"), nullptr);
    // The surviving side must hear the pair begin and end even though the other side vanished
    // during its own enter.
    EXPECT_EQ(groundRec->events.size(), 2u);  // enter, then the exit as the box went
}

}  // namespace
