/*
 * Turns anchors, pivot and size delta into a local rectangle and a pivot position, and converts
 * points between that local space and the screen. ApplyLayout caches the parent rectangle and
 * writes the Transform, while the screen matrix is stored separately, so screen results are only
 * as fresh as the last matrix set. SetScreenPosition and SetSizeWithCurrentAnchors reuse the
 * cached parent rectangle and therefore rely on an earlier ApplyLayout.
 */
#include "engine/ui/RectTransform.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Transform.h"

namespace engine::ui {

glm::mat4 LocalMatrix(const Transform& t) {
    // A point is scaled first, then rotated, then moved, so scale and rotation act about the
    // pivot.
    glm::mat4 m = glm::translate(glm::mat4(1.0f), t.localPosition());
    m *= glm::mat4_cast(t.localRotation());
    return glm::scale(m, t.localScale());
}

glm::vec2 RectTransform::PivotInParent(const Rect& p) const {
    const glm::vec2 lo = p.min + anchorMin * p.size;
    const glm::vec2 hi = p.min + anchorMax * p.size;
    // With a parent from 0 to 200, anchors 0.25 and 0.75, pivot 0.5 and anchoredPosition 10, lo is
    // 50, hi is 150 and the pivot lands at 110.
    return lo + (hi - lo) * pivot + anchoredPosition;
}

Rect RectTransform::RectFor(const Rect& p) const {
    // Equal anchors span nothing, so sizeDelta is then the whole size; anchors 0 and 1 in a
    // 200-wide parent with sizeDelta -20 give 180.
    const glm::vec2 size = (anchorMax - anchorMin) * p.size + sizeDelta;
    return {-pivot * size, size};
}

void RectTransform::ApplyLayout(const Rect& p) {
    parentRect_ = p;
    rect_ = RectFor(p);
    const glm::vec2 at = PivotInParent(p);
    Transform& t = transform();
    t.SetLocalPosition({at.x, at.y, t.localPosition().z});
}

std::array<glm::vec2, 4> RectTransform::ScreenCorners() const {
    const glm::vec2 lo = rect_.min, hi = rect_.max();
    return {LocalToScreen(lo), LocalToScreen({lo.x, hi.y}), LocalToScreen(hi), LocalToScreen({hi.x, lo.y})};
}

glm::vec2 RectTransform::ScreenPosition() const { return LocalToScreen({0, 0}); }

glm::vec2 RectTransform::LocalToScreen(glm::vec2 p) const {
    const glm::vec4 s = screenMatrix_ * glm::vec4(p, 0, 1);
    return {s.x, s.y};
}

glm::vec2 RectTransform::ScreenToLocal(glm::vec2 s) const {
    // Only the 2D part matters; a zero scale makes the element unhittable.
    const glm::mat3 m2(glm::vec3(screenMatrix_[0].x, screenMatrix_[0].y, 0),
                       glm::vec3(screenMatrix_[1].x, screenMatrix_[1].y, 0),
                       glm::vec3(screenMatrix_[3].x, screenMatrix_[3].y, 1));
    const float det = glm::determinant(m2);
    // Infinite coordinates fail the upper-edge tests in Rect::Contains, which is how
    // ContainsScreenPoint comes out false.
    if (std::abs(det) < 1e-12f) return glm::vec2(std::numeric_limits<float>::infinity());
    const glm::vec3 l = glm::inverse(m2) * glm::vec3(s, 1);
    return {l.x, l.y};
}

bool RectTransform::ContainsScreenPoint(glm::vec2 s) const { return rect_.Contains(ScreenToLocal(s)); }

void RectTransform::SetScreenPosition(glm::vec2 s) {
    const glm::vec2 now = ScreenPosition();
    // The parent's matrix maps parent-local offsets to the screen; invert its 2D part.
    const glm::mat4 parentM = screenMatrix_ * glm::inverse(LocalMatrix(transform()));
    // Translation is left out because a difference between two screen points is converted, not a
    // point.
    const glm::mat2 m2(glm::vec2(parentM[0].x, parentM[0].y), glm::vec2(parentM[1].x, parentM[1].y));
    if (std::abs(glm::determinant(m2)) < 1e-12f) return;
    const glm::vec2 delta = glm::inverse(m2) * (s - now);
    anchoredPosition += delta;
    ApplyLayout(parentRect_);
    // ApplyLayout has just changed the local translation, so the matrix is rebuilt for
    // ScreenPosition to report the new place before the next layout pass.
    screenMatrix_ = parentM * LocalMatrix(transform());
}

Rect RectTransform::ScreenBounds() const {
    const auto c = ScreenCorners();
    glm::vec2 lo = c[0], hi = c[0];
    for (const auto& p : c) lo = glm::min(lo, p), hi = glm::max(hi, p);
    return Rect::FromMinMax(lo, hi);
}

float RectTransform::rotation() const {
    const glm::quat q = transform().localRotation();
    // Angle about Z of the rotated X axis (UI elements turn in the screen plane).
    const glm::vec3 x = q * glm::vec3(1, 0, 0);
    return glm::degrees(std::atan2(x.y, x.x));
}

void RectTransform::SetRotation(float degrees) {
    transform().SetLocalRotation(glm::angleAxis(glm::radians(degrees), glm::vec3(0, 0, 1)));
}

glm::vec2 RectTransform::scale() const { return glm::vec2(transform().localScale()); }

void RectTransform::SetScale(glm::vec2 s) { transform().SetLocalScale({s.x, s.y, transform().localScale().z}); }

void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
    if (axis < 0 || axis > 1) return;
    const float span = (anchorMax[axis] - anchorMin[axis]) * parentRect_.size[axis];
    // Anchors 0 and 1 in a 200-wide parent with a wanted size of 150 give a sizeDelta of -50.
    sizeDelta[axis] = size - span;
    ApplyLayout(parentRect_);
}

void RectTransform::Stretch() {
    // Only the fields change here; rect() keeps its old value until ApplyLayout runs. The pivot
    // can stay as it is, since any pivot yields the parent's area with these values.
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    sizeDelta = {0, 0};
    anchoredPosition = {0, 0};
}

namespace {
const bool registered = RegisterComponent<RectTransform>("RectTransform")
                            .Field("anchorMin", &RectTransform::anchorMin)
                            .Field("anchorMax", &RectTransform::anchorMax)
                            .Field("pivot", &RectTransform::pivot)
                            .Field("anchoredPosition", &RectTransform::anchoredPosition)
                            .Field("sizeDelta", &RectTransform::sizeDelta)
                            .Done();
}  // namespace

}  // namespace engine::ui
