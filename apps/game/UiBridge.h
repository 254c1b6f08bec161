#pragma once
// Hands the retained UI (engine/ui) to the renderer: the UI system's draw list
// becomes the renderer's screen-space items, and the texts placed in the 3D
// scene are projected through the main camera.
#include <glm/glm.hpp>

#include "engine/render/UiDrawList.h"

namespace engine {
class World;
}

namespace app {

// Lays out the UI for this screen size and appends its items, back to front.
void BuildUiDrawList(engine::World& world, glm::vec2 screenSize, engine::UiDrawList& out);

}  // namespace app
