#pragma once
// Helpers for placing objects: is the pointer over the UI, rest an object on a
// floor point, and scale an object so its drawn size fits a world size.
//
// Bounds are the combined world bounds of the mesh renderers of the object
// and its active children. An object with no drawn mesh (or a zero size on
// the measured axis) is left as it is, with a warning.
#include <optional>

#include <glm/glm.hpp>

namespace engine {
class GameObject;
}

namespace game {

struct WorldBounds {
    glm::vec3 min{0};
    glm::vec3 max{0};
    glm::vec3 center() const { return (min + max) * 0.5f; }
    glm::vec3 size() const { return max - min; }
};

class GameUtil {
public:
    // True when the UI reports the pointer over one of its elements, or when a
    // first touch that just began is over one; false without a UI.
    static bool IsPointerOverUiElement();

    // The combined bounds of what the object and its children draw; none when nothing is drawn.
    static std::optional<WorldBounds> RenderBounds(const engine::GameObject& obj);

    // Moves the object so that it rests on floorPos: the bounds' centre ends
    // half the bounds' height straight above the point.
    static void PositionObjectOnFloor(engine::GameObject* obj, glm::vec3 floorPos);

    // Scales the object so that its largest extent becomes maxWorldSize.
    static void SizeObjectToFixedWorldSize(engine::GameObject* obj, float maxWorldSize);
    // The same, measured on the largest extent's axis against that axis of maxWorldSize.
    static void SizeObjectToFixedWorldSize(engine::GameObject* obj, glm::vec3 maxWorldSize);
    static void SizeObjectToFixedWorldSizeXZ(engine::GameObject* obj, float maxWorldSize);
    static void SizeObjectToFixedWorldSizeX(engine::GameObject* obj, float maxWorldSize);
    static void SizeObjectToFixedWorldSizeY(engine::GameObject* obj, float maxWorldSize);
    static void SizeObjectToFixedWorldSizeZ(engine::GameObject* obj, float maxWorldSize);

    // The axis (0 x, 1 y, 2 z) of the largest extent; on a tie the earlier axis.
    static int LargestAxis(glm::vec3 size);
};

}  // namespace game
