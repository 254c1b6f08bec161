#pragma once
// The route stored with a level for the autoplay driver: waypoints in the
// route object's frame, each with the gear to drive it in (1 forward,
// -1 reverse). Consecutive waypoints of one gear form a leg; the driver stops
// at the end of a leg and shifts before the next. The last waypoint lies a
// little past the point where the truck is parked.
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace game {

struct AutoplayWaypoint {
    glm::vec3 position{0};
    int gear = 1;
};

class AutoplayRoute : public engine::Component {
public:
    std::vector<AutoplayWaypoint> waypoints;
    float cruiseSpeed = 14;  // km/h forward
    float reverseSpeed = 8;  // km/h in reverse

    // The waypoints in world space.
    std::vector<AutoplayWaypoint> WorldWaypoints() const;
};

}  // namespace game
