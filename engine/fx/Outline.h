#pragma once
// An outline drawn around an object's meshes; the renderer reads the state.
// The component's enabled switch shows and hides it.
#include <array>

#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace engine {

enum class OutlineMode { OutlineAll, OutlineVisible, OutlineHidden, OutlineAndSilhouette, SilhouetteOnly };
constexpr auto EnumEntries(OutlineMode) {
    using P = std::pair<const char*, OutlineMode>;
    return std::array{P{"OutlineAll", OutlineMode::OutlineAll}, P{"OutlineVisible", OutlineMode::OutlineVisible},
                      P{"OutlineHidden", OutlineMode::OutlineHidden},
                      P{"OutlineAndSilhouette", OutlineMode::OutlineAndSilhouette},
                      P{"SilhouetteOnly", OutlineMode::SilhouetteOnly}};
}

class Outline : public Component {
public:
    OutlineMode outlineMode = OutlineMode::OutlineAll;
    glm::vec4 outlineColor{1};
    float outlineWidth = 2;  // pixels

    // Whether a renderer should draw it now.
    bool visible() const { return isActiveAndEnabled() && outlineWidth > 0 && outlineColor.a > 0; }
};

}  // namespace engine
