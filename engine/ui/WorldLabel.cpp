/*
 * Turns a 3D text label to its camera's rotation and registers the label's fields by name.
 */
#include "engine/ui/WorldLabel.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace engine::ui {

// Copies the camera's rotation instead of aiming at its position, so labels that share a camera
// stay parallel. With faceCamera off or no camera, the label keeps the rotation it has.
void WorldLabel::FaceCamera() {
    GameObject* cam = camera.get();
    if (!faceCamera || !cam) return;
    // Same facing as the camera: the text's front looks back at the viewer.
    transform().SetRotation(cam->transform().rotation());
}

namespace {
const bool registered = RegisterComponent<WorldLabel>("WorldLabel")
                            .Field("text", &WorldLabel::text)
                            .Field("font", &WorldLabel::font)
                            .Field("characterSize", &WorldLabel::characterSize)
                            .Field("color", &WorldLabel::color)
                            .Field("alignment", &WorldLabel::alignment)
                            .Field("camera", &WorldLabel::camera)
                            .Field("faceCamera", &WorldLabel::faceCamera)
                            .Done();
}  // namespace

}  // namespace engine::ui
