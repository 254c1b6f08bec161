/*
 * Turns the marker objects in `points` into a polyline and finds the place a given distance along
 * it. RefreshPoints fills the list and drops the cached length; totalLength sums it again on the
 * next request, and both usable and the position lookup build on that sum. Empty references are
 * skipped throughout, so the markers on either side of a gap are joined directly.
 */
#include "game/world/SimpleVectorPath.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Transform.h"

namespace game {
namespace {
const bool registered = engine::RegisterComponent<SimpleVectorPath>("SimpleVectorPath")
                            .Field("points", &SimpleVectorPath::points)
                            .Field("autoUpdate", &SimpleVectorPath::autoUpdate)
                            .Done();

bool NamesAPoint(const std::string& name) {
    std::string lower(name.size(), '\0');
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // a plain char can hold for non-ASCII bytes.
    std::transform(name.begin(), name.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower.find("point") != std::string::npos;
}
}  // namespace

void SimpleVectorPath::Awake() {
    if (autoUpdate) RefreshPoints();
}

void SimpleVectorPath::RefreshPoints() {
    points.clear();
    for (engine::Transform* child : transform().children())
        if (NamesAPoint(child->gameObject().name())) points.emplace_back(&child->gameObject());
    _pathLength = -1;
}

float SimpleVectorPath::totalLength() {
    // Markers moved after the first call do not change the cached result until RefreshPoints
    // resets it.
    if (_pathLength >= 0) return _pathLength;
    float length = 0;
    const engine::GameObject* previous = nullptr;
    for (const auto& point : points) {
        if (!point) continue;
        if (previous) length += glm::length(point->transform().position() - previous->transform().position());
        previous = point.get();
    }
    _pathLength = length;
    return length;
}

bool SimpleVectorPath::usable() {
    const auto present = std::count_if(points.begin(), points.end(), [](const auto& p) { return bool(p); });
    return present >= 2 && totalLength() > kMinSegment;
}

std::pair<glm::vec3, glm::vec3> SimpleVectorPath::GetPositionAndDirection(float distance) {
    const float length = totalLength();
    // NaN would pass through clamp, so a non-finite distance, infinity included, means the start.
    distance = std::isfinite(distance) ? std::clamp(distance, 0.0f, length) : 0.0f;
    float before = 0;
    bool havePrevious = false;
    glm::vec3 previous{0}, direction{0};
    for (const auto& point : points) {
        if (!point) continue;
        const glm::vec3 here = point->transform().position();
        if (!havePrevious) {
            previous = here;
            havePrevious = true;
            continue;
        }
        const glm::vec3 segment = here - previous;
        const float segmentLength = glm::length(segment);
        // Skipping here avoids a division by zero; `previous` stays put, so the next segment
        // starts from the last used marker.
        if (segmentLength <= kMinSegment) continue;
        direction = segment / segmentLength;
        // With markers at x = 0, 3 and 7, distance 5 passes the first segment (before = 3) and
        // lands 2 into the second, at x = 5.
        if (before + segmentLength >= distance) return {previous + direction * (distance - before), direction};
        before += segmentLength;
        previous = here;
    }
    // At the very end (rounding kept the sum of the segments below the total): the last point and the direction
    // of the last segment that has a length.
    return {previous, direction};
}

}  // namespace game
