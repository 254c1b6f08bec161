#pragma once
// A scroll view: dragging moves `content` inside `viewport` (the scroll
// view's own rectangle when not set). Clamped keeps the content covering
// the viewport; Elastic lets it go past and springs back; inertia keeps it
// gliding after release. The content must be a direct child of the viewport.
#include <array>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIEvent.h"

namespace engine::ui {

enum class MovementType { Unrestricted, Elastic, Clamped };
constexpr auto EnumEntries(MovementType) {
    using P = std::pair<const char*, MovementType>;
    return std::array{P{"Unrestricted", MovementType::Unrestricted}, P{"Elastic", MovementType::Elastic},
                      P{"Clamped", MovementType::Clamped}};
}

class ScrollRect : public Component, public IPointerEventHandler {
public:
    Ref<RectTransform> content;
    Ref<RectTransform> viewport;
    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    float elasticity = 0.1f;
    bool inertia = true;
    float decelerationRate = 0.135f;    // velocity kept after one second
    UIEvent<glm::vec2> onValueChanged;  // the normalized position

    // 0 = left/bottom, 1 = right/top, per axis.
    glm::vec2 normalizedPosition() const;
    void SetNormalizedPosition(glm::vec2 n);
    glm::vec2 velocity() const { return velocity_; }
    void StopMovement() { velocity_ = glm::vec2(0); }
    bool dragging() const { return dragging_; }

    bool HandlesPointerEvent(PointerEventKind kind) const override;
    void OnPointerEvent(PointerEventKind kind, PointerEventData& data) override;
    void LateUpdate() override;

private:
    RectTransform* View() const;
    // How far the content must move to sit within bounds (0 when inside).
    glm::vec2 Offset(glm::vec2 delta) const;
    Rect ContentInView() const;
    void SetContentPosition(glm::vec2 anchored);

    bool dragging_ = false;
    glm::vec2 pointerStart_{0};
    glm::vec2 contentStart_{0};
    glm::vec2 velocity_{0};
    glm::vec2 previousPosition_{0};
    glm::vec2 elasticVelocity_{0};
    glm::vec2 lastNormalized_{-1};
};

// Clips the drawing and the hit testing of its subtree to its rectangle.
class RectMask2D : public Component {};

}  // namespace engine::ui
