#pragma once
// A text placed in the 3D scene. With faceCamera it turns every frame (in
// LateUpdate) so that it reads upright from the camera object.
#include <string>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/ui/Graphic.h"

namespace engine::ui {

class WorldLabel : public Component {
public:
    std::string text;
    std::string font{"DejaVuSans"};
    float characterSize = 0.5f;  // world units per line
    glm::vec4 color{1};
    TextAnchor alignment = TextAnchor::MiddleCenter;
    Ref<GameObject> camera;
    bool faceCamera = true;

    void SetText(std::string s) { text = std::move(s); }
    void FaceCamera();
    void LateUpdate() override { FaceCamera(); }
};

}  // namespace engine::ui
