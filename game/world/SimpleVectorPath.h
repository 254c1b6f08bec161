#pragma once
// A route for moving obstacles: a polyline through marker objects, looked up
// by the distance travelled along it.
//
// Segments of zero length (two markers at the same place) are skipped, so a
// lookup never yields a direction that is not a unit vector, except on a path
// that has no length at all (fewer than two markers, or all at one place):
// then the direction is zero and `usable()` says no.
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

namespace game {

class SimpleVectorPath : public engine::Component {
public:
    std::vector<engine::Ref<engine::GameObject>> points;
    // Refills `points` from the children whose names contain "point" (any case), in child order, when the path
    // wakes up.
    bool autoUpdate = false;
    float _pathLength = -1;  // -1: not computed yet

    // Sum of the distances between consecutive points, computed once and then cached.
    float totalLength();
    // Position and unit direction at a distance along the path (clamped to the path).
    std::pair<glm::vec3, glm::vec3> GetPositionAndDirection(float distance);
    glm::vec3 GetPosition(float distance) { return GetPositionAndDirection(distance).first; }

    // Whether there is something to follow: at least two points and a length above zero.
    bool usable();
    void RefreshPoints();

    void Awake() override;

    // Segments shorter than this count as zero-length.
    static constexpr float kMinSegment = 1e-6f;
};

}  // namespace game
