#pragma once
// What a surface looks like: a colour, an optional picture, and how it takes light.
#include <glm/glm.hpp>
#include <string>

#include "engine/core/ContentFields.h"

namespace engine {

struct Material {
    glm::vec4 colour{1.0f};
    AssetName texture;             // a registered picture name; empty draws the colour alone
    glm::vec2 tiling{1.0f, 1.0f};  // repeats of the picture across the surface's texture coordinates
    bool unlit = false;            // painted marks and emissive signs ignore the light
    float smoothness = 0.2f;       // 0 = matte, 1 = a sharp highlight

    friend bool operator==(const Material&, const Material&) = default;
};

}  // namespace engine
