#pragma once
// A view of the world. The renderer draws every enabled camera on an active
// object, lowest depth first, into the window or into its target texture.
//
// Screen points are pixels with the origin at the bottom-left and +Y up (as
// engine/input reports them); z is the distance in front of the camera along
// its forward axis. Viewport points are the same in 0..1.
#include <array>
#include <string>
#include <utility>

#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace engine {

enum class CameraClearFlags { Sky, SolidColor, Depth, Nothing };

inline auto EnumEntries(CameraClearFlags) {
    return std::array<std::pair<const char*, CameraClearFlags>, 4>{{{"Sky", CameraClearFlags::Sky},
                                                                    {"SolidColor", CameraClearFlags::SolidColor},
                                                                    {"Depth", CameraClearFlags::Depth},
                                                                    {"Nothing", CameraClearFlags::Nothing}}};
}

struct Ray {
    glm::vec3 origin{0};
    glm::vec3 direction{0, 0, 1};  // unit length
    glm::vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

class Camera : public Component {
public:
    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    CameraClearFlags clearFlags = CameraClearFlags::Sky;
    glm::vec4 backgroundColour{0.19f, 0.30f, 0.47f, 1.0f};
    // The sky gradient: zenith, horizon and below the horizon.
    glm::vec4 skyTopColour{0.36f, 0.62f, 0.95f, 1.0f};
    glm::vec4 skyHorizonColour{0.86f, 0.93f, 1.0f, 1.0f};
    glm::vec4 skyGroundColour{0.70f, 0.74f, 0.78f, 1.0f};
    bool fog = true;
    glm::vec4 fogColour{0.86f, 0.93f, 1.0f, 1.0f};
    float fogStart = 60.0f;
    float fogEnd = 220.0f;
    float depth = 0.0f;
    // Bit i set draws objects on layer i.
    int cullingMask = -1;
    // Normalised part of the target this camera draws into: x, y, width, height.
    glm::vec4 rect{0, 0, 1, 1};
    // Non-empty: draw into the render texture of that name (a picture the UI can show).
    std::string targetTexture;
    glm::vec2 targetTextureSize{512, 512};

    // The enabled camera tagged "MainCamera" on an active object of the
    // running world, else the first enabled one drawing to the screen.
    static Camera* main();
    static Camera* MainOf(const class World& world);

    bool drawsToTexture() const { return !targetTexture.empty(); }
    float aspect(glm::vec2 screenSize) const;
    // Pixel rectangle of this camera within a target of screenSize.
    glm::vec4 pixelRect(glm::vec2 screenSize) const;

    glm::mat4 worldToCameraMatrix() const;
    glm::mat4 projectionMatrix(float aspectRatio) const;

    glm::vec3 WorldToScreenPoint(const glm::vec3& world, glm::vec2 screenSize) const;
    glm::vec3 WorldToViewportPoint(const glm::vec3& world, glm::vec2 screenSize) const;
    glm::vec3 ScreenToWorldPoint(const glm::vec3& screen, glm::vec2 screenSize) const;
    glm::vec3 ViewportToWorldPoint(const glm::vec3& viewport, glm::vec2 screenSize) const;
    Ray ScreenPointToRay(glm::vec2 screen, glm::vec2 screenSize) const;
    Ray ViewportPointToRay(glm::vec2 viewport, glm::vec2 screenSize) const;
};

}  // namespace engine
