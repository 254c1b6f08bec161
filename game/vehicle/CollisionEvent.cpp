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
    if (!other || !engine::vehicle::IsVehicleLayer(other->layer()) || !other->GetComponent<TruckEvents>()) return;
    engine::Log::Info("collision: {}", other->name());
    if (!onCollision.method.empty()) onCollision.Invoke(&gameObject());
}

}  // namespace game
