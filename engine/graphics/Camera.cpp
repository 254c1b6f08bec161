/*
 * Picks the main camera and converts points between world, viewport and screen space. pixelRect is
 * the base of the screen conversions: it gives the area drawn into, from which aspect and the
 * pixel offsets follow. World to screen goes through the view and projection matrices, then the
 * viewport, then pixels; the way back scales by the field of view and distance instead of
 * inverting matrices. The rays are built on that way back.
 */
#include "engine/graphics/Camera.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/World.h"

namespace engine {
namespace {

// Runs during static initialisation. The strings are the names the registry knows the fields by,
// so a new member needs its own line here to be registered.
const bool registered = RegisterComponent<Camera>("Camera")
                            .Field("fieldOfView", &Camera::fieldOfView)
                            .Field("nearClipPlane", &Camera::nearClipPlane)
                            .Field("farClipPlane", &Camera::farClipPlane)
                            .Field("clearFlags", &Camera::clearFlags)
                            .Field("backgroundColour", &Camera::backgroundColour)
                            .Field("skyTopColour", &Camera::skyTopColour)
                            .Field("skyHorizonColour", &Camera::skyHorizonColour)
                            .Field("skyGroundColour", &Camera::skyGroundColour)
                            .Field("fog", &Camera::fog)
                            .Field("fogColour", &Camera::fogColour)
                            .Field("fogStart", &Camera::fogStart)
                            .Field("fogEnd", &Camera::fogEnd)
                            .Field("depth", &Camera::depth)
                            .Field("cullingMask", &Camera::cullingMask)
                            .Field("rect", &Camera::rect)
                            .Field("targetTexture", &Camera::targetTexture)
                            .Field("targetTextureSize", &Camera::targetTextureSize)
                            .Done();

// The camera's pose without scale: a scaled parent must not squash the view.
glm::mat4 CameraToWorld(const Transform& t) {
    glm::mat4 m = glm::mat4_cast(t.rotation());
    // glm matrices are stored by column, so m[3] is the translation.
    m[3] = glm::vec4(t.position(), 1.0f);
    return m;
}

}  // namespace

Camera* Camera::MainOf(const World& world) {
    Camera* fallback = nullptr;
    for (Camera* c : world.FindObjectsOfType<Camera>()) {
        if (!c->enabled()) continue;
        // The tag wins at once, even for a camera that draws to a texture; only the fallback has
        // to draw to the screen. The result is null if neither is found.
        if (c->gameObject().CompareTag("MainCamera")) return c;
        if (!fallback && !c->drawsToTexture()) fallback = c;
    }
    return fallback;
}

Camera* Camera::main() {
    const World* w = World::Current();
    return w ? MainOf(*w) : nullptr;
}

glm::vec4 Camera::pixelRect(glm::vec2 screenSize) const {
    const glm::vec2 size = drawsToTexture() ? targetTextureSize : screenSize;
    // The size is kept to at least one pixel so that aspect and the screen conversions never
    // divide by zero. A rect of (0.5, 0, 0.5, 1) on 1920 x 1080 gives (960, 0, 960, 1080).
    return {rect.x * size.x, rect.y * size.y, std::max(1.0f, rect.z * size.x), std::max(1.0f, rect.w * size.y)};
}

float Camera::aspect(glm::vec2 screenSize) const {
    const glm::vec4 r = pixelRect(screenSize);
    return r.z / r.w;
}

glm::mat4 Camera::worldToCameraMatrix() const {
    const Transform& t = transform();
    const glm::vec3 eye = t.position();
    // Left-handed view: points in front of the camera get a positive z, which the conversions
    // below return as distance.
    return glm::lookAtLH(eye, eye + t.forward(), t.up());
}

glm::mat4 Camera::projectionMatrix(float aspectRatio) const {
    // Near must stay above zero and far beyond near, or the depth terms divide by zero. The angle
    // stays below 180 degrees, where its tangent has no limit.
    const float nearPlane = std::max(1e-4f, nearClipPlane);
    const float farPlane = std::max(nearPlane * 1.001f, farClipPlane);
    return glm::perspectiveLH_NO(glm::radians(std::clamp(fieldOfView, 1e-3f, 179.0f)), aspectRatio, nearPlane,
                                 farPlane);
}

glm::vec3 Camera::WorldToViewportPoint(const glm::vec3& world, glm::vec2 screenSize) const {
    const glm::vec4 view = worldToCameraMatrix() * glm::vec4(world, 1.0f);
    const glm::vec4 clip = projectionMatrix(aspect(screenSize)) * view;
    // Behind the camera w is negative; dividing by |w| keeps the side the point is on.
    const float w = std::abs(clip.w) < 1e-8f ? 1e-8f : std::abs(clip.w);
    // Maps -1..1 to 0..1, so 0.5 becomes 0.75. The z returned is the distance along the forward
    // axis, not the projected depth.
    return {clip.x / w * 0.5f + 0.5f, clip.y / w * 0.5f + 0.5f, view.z};
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world, glm::vec2 screenSize) const {
    const glm::vec3 v = WorldToViewportPoint(world, screenSize);
    const glm::vec4 r = pixelRect(screenSize);
    return {r.x + v.x * r.z, r.y + v.y * r.w, v.z};
}

glm::vec3 Camera::ViewportToWorldPoint(const glm::vec3& viewport, glm::vec2 screenSize) const {
    // Half the view's height at distance 1, so multiplying by z gives the extent there. At 60
    // degrees it is about 0.577: the top edge at z = 10 lies 5.77 above the centre.
    const float halfHeight = std::tan(glm::radians(fieldOfView) * 0.5f);
    const float halfWidth = halfHeight * aspect(screenSize);
    const glm::vec3 local((viewport.x * 2 - 1) * halfWidth * viewport.z, (viewport.y * 2 - 1) * halfHeight * viewport.z,
                          viewport.z);
    // The matrix has no scale, so z stays a distance in world units.
    return glm::vec3(CameraToWorld(transform()) * glm::vec4(local, 1.0f));
}

glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& screen, glm::vec2 screenSize) const {
    const glm::vec4 r = pixelRect(screenSize);
    // Takes off the rect's origin before dividing: with the rect (960, 0, 960, 1080), pixel (1440,
    // 540) is viewport (0.5, 0.5).
    return ViewportToWorldPoint({(screen.x - r.x) / r.z, (screen.y - r.y) / r.w, screen.z}, screenSize);
}

Ray Camera::ViewportPointToRay(glm::vec2 viewport, glm::vec2 screenSize) const {
    const glm::vec3 onNear = ViewportToWorldPoint({viewport, nearClipPlane}, screenSize);
    const glm::vec3 eye = transform().position();
    // The ray starts on the near plane, not at the eye, so distances along it are counted from
    // there.
    return {onNear, glm::normalize(onNear - eye)};
}

Ray Camera::ScreenPointToRay(glm::vec2 screen, glm::vec2 screenSize) const {
    const glm::vec4 r = pixelRect(screenSize);
    return ViewportPointToRay({(screen.x - r.x) / r.z, (screen.y - r.y) / r.w}, screenSize);
}

}  // namespace engine
