/*
 * Holds a line as a list of points and answers what a drawer asks of it: the points in world
 * space, and the width and colour at a fraction along the line. Index checks make a bad read
 * return the origin and a bad write do nothing. The fields are registered by name when the program
 * starts.
 */
#include "engine/fx/LineRenderer.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Transform.h"

namespace engine {

void LineRenderer::SetPositionCount(int count) {
    // A negative count empties the list, and points that survive a resize keep their values.
    positions.resize(static_cast<size_t>(std::max(0, count)), glm::vec3(0));
}

void LineRenderer::SetPosition(int index, glm::vec3 point) {
    if (index >= 0 && index < positionCount()) positions[static_cast<size_t>(index)] = point;
}

glm::vec3 LineRenderer::GetPosition(int index) const {
    return index >= 0 && index < positionCount() ? positions[static_cast<size_t>(index)] : glm::vec3(0);
}

std::vector<glm::vec3> LineRenderer::WorldPoints() const {
    std::vector<glm::vec3> out;
    // The extra slot is for the closing point of a loop.
    out.reserve(positions.size() + 1);
    for (const glm::vec3& p : positions) out.push_back(useWorldSpace ? p : transform().TransformPoint(p));
    // Two points make a single segment, so closing them would only draw it again backwards.
    if (loop && out.size() > 2) out.push_back(out.front());
    return out;
}

float LineRenderer::WidthAt(float t) const {
    t = std::clamp(t, 0.0f, 1.0f);
    // With widths 0.2 to 0.6 and a multiplier of 2, t = 0.5 gives 0.4 * 2 = 0.8.
    return (startWidth + (endWidth - startWidth) * t) * widthMultiplier;
}

glm::vec4 LineRenderer::ColorAt(float t) const {
    t = std::clamp(t, 0.0f, 1.0f);
    return startColor + (endColor - startColor) * t;
}

namespace {
const bool registered = RegisterComponent<LineRenderer>("LineRenderer")
                            .Field("positions", &LineRenderer::positions)
                            .Field("useWorldSpace", &LineRenderer::useWorldSpace)
                            .Field("loop", &LineRenderer::loop)
                            .Field("startWidth", &LineRenderer::startWidth)
                            .Field("endWidth", &LineRenderer::endWidth)
                            .Field("widthMultiplier", &LineRenderer::widthMultiplier)
                            .Field("startColor", &LineRenderer::startColor)
                            .Field("endColor", &LineRenderer::endColor)
                            .Field("material", &LineRenderer::material)
                            .Done();
}  // namespace

}  // namespace engine
