#pragma once
// The building blocks of the stand-ins' in-game panels (privacy popup, test adverts): elements placed
// on a canvas by anchor, offset and size, captions and labelled buttons.
#include <string>

#include <glm/glm.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"

namespace platform::panel {

// 0xRRGGBB as a colour.
constexpr glm::vec4 Colour(unsigned rgb, float alpha = 1) {
    return {float((rgb >> 16) & 0xFF) / 255.0f, float((rgb >> 8) & 0xFF) / 255.0f, float(rgb & 0xFF) / 255.0f, alpha};
}

// An element of `size` canvas units whose pivot (its middle) sits `offset` from the anchor point.
engine::GameObject* Place(engine::World& world, const char* name, engine::GameObject& parent, glm::vec2 anchor,
                          glm::vec2 offset, glm::vec2 size);
// A centred caption that takes no touches.
engine::ui::Text* AddText(engine::GameObject& g, const std::string& text, int fontSize, glm::vec4 colour, bool bold);
// A button with a face colour and a bold label filling it.
engine::ui::Button* AddButton(engine::World& world, const char* name, engine::GameObject& parent, glm::vec2 anchor,
                              glm::vec2 offset, glm::vec2 size, glm::vec4 face, const std::string& label, int fontSize,
                              glm::vec4 ink);

}  // namespace platform::panel
