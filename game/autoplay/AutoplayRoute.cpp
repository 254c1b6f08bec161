/*
 * Registers the route and its waypoint struct under string names, and converts the stored
 * waypoints to world space on request. The conversion works on a copy, so the route itself stays
 * in its object's frame and each call uses the transform as it is at that moment.
 */
#include "game/autoplay/AutoplayRoute.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace game {
namespace {
const bool waypointRegistered = engine::RegisterStruct<AutoplayWaypoint>("AutoplayWaypoint")
                                    .Field("position", &AutoplayWaypoint::position)
                                    .Field("gear", &AutoplayWaypoint::gear)
                                    .Done();
const bool registered = engine::RegisterComponent<AutoplayRoute>("AutoplayRoute")
                            .Field("waypoints", &AutoplayRoute::waypoints)
                            .Field("cruiseSpeed", &AutoplayRoute::cruiseSpeed)
                            .Field("reverseSpeed", &AutoplayRoute::reverseSpeed)
                            .Done();
}  // namespace

std::vector<AutoplayWaypoint> AutoplayRoute::WorldWaypoints() const {
    std::vector<AutoplayWaypoint> out = waypoints;
    // Only the position changes; the gear comes along with the copy.
    for (AutoplayWaypoint& w : out) w.position = transform().TransformPoint(w.position);
    return out;
}

}  // namespace game
