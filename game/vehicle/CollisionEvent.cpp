#include "game/vehicle/CollisionEvent.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/physics/Collision.h"
#include "engine/vehicle/VehicleLayers.h"
#include "game/vehicle/TruckEvents.h"

namespace game {
namespace {
const bool registered = engine::RegisterComponent<CollisionEvent>("CollisionEvent")
                            .Field("onCollision", &CollisionEvent::onCollision)
                            .Done();
}

void CollisionEvent::OnCollisionEnter(const engine::Collision& collision) {
    engine::GameObject* other = collision.gameObject;
    // The vehicle's events sit on its root; the two-rig trucks carry their colliders on child
    // objects, so the object that touched is that root or below it.
    if (!other || !engine::vehicle::IsVehicleLayer(other->layer()) || !other->GetComponentInParent<TruckEvents>())
        return;
    engine::Log::Info("collision: {}", other->name());
    if (!onCollision.method.empty()) onCollision.Invoke(&gameObject());
}

}  // namespace game
