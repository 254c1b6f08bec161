#pragma once
// A polyline for drawing: points in world space, or in the object's local
// space (moving with it), a width that runs from start to end, and colours.
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/ContentFields.h"

namespace engine {

class LineRenderer : public Component {
public:
    std::vector<glm::vec3> positions;
    bool useWorldSpace = true;
    bool loop = false;
    float startWidth = 0.1f;
    float endWidth = 0.1f;
    float widthMultiplier = 1;
    glm::vec4 startColor{1};
    glm::vec4 endColor{1};
    AssetName material;

    int positionCount() const { return static_cast<int>(positions.size()); }
    // Grows or shrinks the list (new points at the origin).
    void SetPositionCount(int count);
    // Out-of-range indices are ignored.
    void SetPosition(int index, glm::vec3 point);
    glm::vec3 GetPosition(int index) const;
    void SetPositions(std::vector<glm::vec3> points) { positions = std::move(points); }

    // The points in world space, ready to draw (a loop repeats the first point at the end).
    std::vector<glm::vec3> WorldPoints() const;
    // Width at a fraction [0, 1] along the line.
    float WidthAt(float t) const;
    glm::vec4 ColorAt(float t) const;
};

}  // namespace engine
