/*
 * Scrolls by changing the content's anchoredPosition, with all bounds measured in the view's local
 * space. BeginDrag records where pointer and content started, Drag places the content relative to
 * that, and after EndDrag LateUpdate takes over to spring back, glide or clamp. Offset measures
 * how far the content is out of bounds for both phases. SetContentPosition lays the content out
 * again at once, so later reads in the same frame see the move. Listeners are told from
 * LateUpdate, at most once per call.
 */
#include "engine/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Time.h"

namespace engine::ui {

RectTransform* ScrollRect::View() const {
    if (RectTransform* v = viewport.get()) return v;
    return GetComponent<RectTransform>();
}

Rect ScrollRect::ContentInView() const {
    RectTransform* c = content.get();
    RectTransform* v = View();
    if (!c || !v) return {};
    // Worked out from the anchors instead of the cached layout, so a changed anchoredPosition
    // counts immediately. The content's rotation is not taken into account.
    const glm::vec2 at = c->PivotInParent(v->rect());
    const glm::vec2 s = glm::vec2(c->transform().localScale());
    const Rect r = c->RectFor(v->rect());
    // r.min is relative to the pivot, so scaling it grows the content about the pivot: size 100,
    // pivot 0.5 and scale 2 turn -50 into -100 and the size into 200.
    return {at + r.min * s, r.size * s};
}

glm::vec2 ScrollRect::Offset(glm::vec2 delta) const {
    RectTransform* v = View();
    if (!v) return glm::vec2(0);
    const Rect view = v->rect();
    Rect c = ContentInView();
    // Tries out a move without applying it; a zero delta tests the current place.
    c.min += delta;
    glm::vec2 offset(0);
    for (int a = 0; a < 2; ++a) {
        if ((a == 0 && !horizontal) || (a == 1 && !vertical)) continue;
        // A content smaller than the view is kept to the view's start (left / top).
        const float cMin = c.min[a], cMax = c.min[a] + c.size[a];
        const float vMin = view.min[a], vMax = view.min[a] + view.size[a];
        if (c.size[a] <= view.size[a]) {
            offset[a] = a == 0 ? vMin - cMin : vMax - cMax;
        } else if (cMin > vMin) {
            // For a view from 0 to 100, content at 20..220 gives -20 here, and content at -150..50
            // gives +50 in the branch below.
            offset[a] = vMin - cMin;
        } else if (cMax < vMax) {
            offset[a] = vMax - cMax;
        }
    }
    return offset;
}

void ScrollRect::SetContentPosition(glm::vec2 anchored) {
    RectTransform* c = content.get();
    if (!c) return;
    // A disabled axis keeps its current value whatever the caller passes.
    if (!horizontal) anchored.x = c->anchoredPosition.x;
    if (!vertical) anchored.y = c->anchoredPosition.y;
    c->anchoredPosition = anchored;
    if (RectTransform* v = View()) c->ApplyLayout(v->rect());
}

glm::vec2 ScrollRect::normalizedPosition() const {
    RectTransform* v = View();
    if (!v || !content) return glm::vec2(0);
    const Rect view = v->rect(), c = ContentInView();
    glm::vec2 n(0);
    for (int a = 0; a < 2; ++a) {
        const float range = c.size[a] - view.size[a];
        if (range <= 0) {
            // With nothing to scroll, the division below is avoided. Content 60 high held at the
            // top of a 100-high view starts 40 above the view's bottom and reads 1; left-aligned
            // content reads 0.
            n[a] = c.min[a] > view.min[a] ? 1.0f : 0.0f;
            continue;
        }
        // A 100-wide view at 0 and 300-wide content starting at -50 give 50 / 200 = 0.25.
        n[a] = (view.min[a] - c.min[a]) / range;
    }
    return n;
}

void ScrollRect::SetNormalizedPosition(glm::vec2 n) {
    RectTransform* v = View();
    RectTransform* c = content.get();
    if (!v || !c) return;
    const Rect view = v->rect(), r = ContentInView();
    glm::vec2 pos = c->anchoredPosition;
    for (int a = 0; a < 2; ++a) {
        const float range = r.size[a] - view.size[a];
        if (range <= 0) continue;
        const float wantMin = view.min[a] - std::clamp(n[a], 0.0f, 1.0f) * range;
        // Shifting anchoredPosition shifts the content's min by the same amount, so the difference
        // can be added directly.
        pos[a] += wantMin - r.min[a];
    }
    // Leftover glide would carry the content away from the requested position in the next
    // LateUpdate.
    velocity_ = glm::vec2(0);
    SetContentPosition(pos);
}

bool ScrollRect::HandlesPointerEvent(PointerEventKind kind) const {
    return kind == PointerEventKind::Down || kind == PointerEventKind::BeginDrag || kind == PointerEventKind::Drag ||
           kind == PointerEventKind::EndDrag;
}

void ScrollRect::OnPointerEvent(PointerEventKind kind, PointerEventData& data) {
    RectTransform* v = View();
    RectTransform* c = content.get();
    if (!v || !c || !isActiveAndEnabled()) return;
    // Measured in the view's space, because the content's own space moves along with the drag.
    const glm::vec2 local = v->ScreenToLocal(data.position);
    switch (kind) {
        case PointerEventKind::Down:
            velocity_ = glm::vec2(0);
            break;
        case PointerEventKind::BeginDrag:
            dragging_ = true;
            velocity_ = glm::vec2(0);
            // From the press, so the content keeps under the finger across the drag threshold.
            pointerStart_ = v->ScreenToLocal(data.pressPosition);
            contentStart_ = c->anchoredPosition;
            break;
        case PointerEventKind::Drag: {
            if (!dragging_) break;
            // Computed from the drag's start, not from the last position, so the damping below
            // does not compound from event to event.
            glm::vec2 pos = contentStart_ + (local - pointerStart_);
            const glm::vec2 offset = Offset(pos - c->anchoredPosition);
            if (movementType == MovementType::Clamped) {
                pos += offset;
            } else if (movementType == MovementType::Elastic) {
                // Past the edge the content follows the finger less and less.
                for (int a = 0; a < 2; ++a) {
                    if (offset[a] == 0) continue;
                    // The floor of 1 keeps a view of zero size from causing a division by zero.
                    const float view = std::max(1.0f, v->rect().size[a]);
                    const float over = -offset[a];
                    const float damped =
                        (1 - 1 / (std::abs(over) * 0.55f / view + 1)) * view * (over < 0 ? -1.0f : 1.0f);
                    // Adding offset brings the content back to the edge, then damped lets it past
                    // by less than the view's size. In a 100-unit view, a pull 100 past the edge
                    // shows about 35.
                    pos[a] += offset[a] + damped;
                }
            }
            SetContentPosition(pos);
            break;
        }
        case PointerEventKind::EndDrag:
            // velocity_ is left alone so that LateUpdate can turn it into a glide.
            dragging_ = false;
            break;
        default:
            break;
    }
}

void ScrollRect::LateUpdate() {
    RectTransform* c = content.get();
    if (!c) return;
    const float dt = Time::unscaledDeltaTime();
    if (dt > 0 && !dragging_) {
        const glm::vec2 offset = Offset(glm::vec2(0));
        glm::vec2 pos = c->anchoredPosition;
        for (int a = 0; a < 2; ++a) {
            // While an axis is out of bounds the spring replaces the glide, and its speed is
            // carried between frames in elasticVelocity_.
            if (movementType == MovementType::Elastic && offset[a] != 0) {
                float speed = elasticVelocity_[a];
                pos[a] = SmoothDamp(pos[a], pos[a] + offset[a], speed, elasticity, dt);
                elasticVelocity_[a] = speed;
                velocity_[a] = 0;
                if (std::abs(offset[a]) < 0.01f) pos[a] += offset[a];
            } else if (inertia) {
                // Raising the rate to dt makes the decay independent of frame rate: two
                // half-second steps multiply to the same factor as one full second.
                velocity_[a] *= std::pow(decelerationRate, dt);
                if (std::abs(velocity_[a]) < 1) velocity_[a] = 0;
                pos[a] += velocity_[a] * dt;
                elasticVelocity_[a] = 0;
            } else {
                velocity_[a] = 0;
            }
        }
        // Checked after the glide step, so a fast glide stops at the edge within the same frame.
        if (movementType == MovementType::Clamped) pos += Offset(pos - c->anchoredPosition);
        if (pos != c->anchoredPosition) SetContentPosition(pos);
    }
    if (dragging_ && inertia && dt > 0) {
        const glm::vec2 v = (c->anchoredPosition - previousPosition_) / dt;
        // Blends towards the newest speed so one uneven frame does not decide the release: a dt of
        // 0.02 gives it a weight of 0.2, and from 0.1 upwards it is taken whole.
        velocity_ = velocity_ + (v - velocity_) * std::min(1.0f, dt * 10);
    }
    // Must follow the velocity estimate above, which needs the position from the previous call.
    previousPosition_ = c->anchoredPosition;
    const glm::vec2 n = normalizedPosition();
    // Compares results, not causes, so a resized view or content also notifies listeners if it
    // changes the normalized position.
    if (n != lastNormalized_) {
        lastNormalized_ = n;
        onValueChanged.Invoke(n);
    }
}

namespace {
const bool registered = RegisterComponent<ScrollRect>("ScrollRect")
                            .Field("content", &ScrollRect::content)
                            .Field("viewport", &ScrollRect::viewport)
                            .Field("horizontal", &ScrollRect::horizontal)
                            .Field("vertical", &ScrollRect::vertical)
                            .Field("movementType", &ScrollRect::movementType)
                            .Field("elasticity", &ScrollRect::elasticity)
                            .Field("inertia", &ScrollRect::inertia)
                            .Field("decelerationRate", &ScrollRect::decelerationRate)
                            .Done() &&
                        RegisterComponent<RectMask2D>("RectMask2D").Done();
}  // namespace

}  // namespace engine::ui
