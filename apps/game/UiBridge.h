#pragma once
// Hands the retained UI (engine/ui) to the renderer: the UI system's draw list
// as it stands, after the texts placed in the 3D scene, which are projected
// through the main camera into screen-space text items.
#include <glm/glm.hpp>

#include "engine/ui/DrawList.h"

namespace engine {
class World;
}

namespace app {

// Lays out the UI for this screen size and appends its items, back to front.
void BuildUiDrawList(engine::World& world, glm::vec2 screenSize, engine::ui::DrawList& out);

}  // namespace app
