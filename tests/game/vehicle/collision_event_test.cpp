// The scene action bound to an object runs when the player's vehicle touches it, whichever of
// the vehicle's colliders makes the contact: the two-rig trucks carry theirs on child objects.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/Collision.h"
#include "engine/vehicle/VehicleLayers.h"
#include "game/vehicle/CollisionEvent.h"
#include "game/vehicle/TruckEvents.h"
#include "tests/support/WorldFixture.h"

using namespace engine;

namespace {

TEST(CollisionEvent, RunsForAnyColliderOfThePlayersVehicleAndNothingElse) {
    // layer is set on the object that touches, which is the root or its child depending on
    // touchChild. eventsOnRoot decides whether the root carries TruckEvents, the component that
    // marks a player's vehicle here.
    struct Case {
        const char* what;
        int layer;
        bool eventsOnRoot;
        bool touchChild;
        bool runs;
    };
    // Two conditions must hold together: the touching object is on the vehicle or wheel layer, and
    // TruckEvents is found on it or above it. The last two rows each break one of them.
    const Case cases[] = {
        {"the vehicle's own collider", vehicle::kVehicleLayer, true, false, true},
        {"a collider on a child of the vehicle", vehicle::kVehicleLayer, true, true, true},
        {"a wheel below the vehicle", vehicle::kWheelLayer, true, true, true},
        {"a vehicle-layer object that is no player vehicle", vehicle::kVehicleLayer, false, true, false},
        {"the vehicle's object on another layer", 0, true, false, false},
    };
    for (const Case& c : cases) {
        World world;
        GameObject* root = world.CreateObject("Rig");
        if (c.eventsOnRoot) root->AddComponent<game::TruckEvents>();
        GameObject* child = world.CreateObject("Trailer Body", &root->transform());
        GameObject* touching = c.touchChild ? child : root;
        touching->SetLayer(c.layer);
        GameObject* barrier = world.CreateObject("Barrier");
        auto* event = barrier->AddComponent<game::CollisionEvent>();

        // The capture must exist before the contact is delivered, since the log line is the only
        // sign that the action ran.
        testing_support::LogCapture log;
        // The contact is filled in by hand and passed straight to the handler, so no physics step
        // or collider is needed.
        Collision contact;
        contact.gameObject = touching;
        contact.transform = &touching->transform();
        event->OnCollisionEnter(contact);
        EXPECT_EQ(log.Contains("collision: " + touching->name()), c.runs) << c.what;
    }
}

}  // namespace
