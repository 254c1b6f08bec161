/*
 * Turns a pointer press into the bound action: Down events are claimed only while the component is
 * active and enabled, then passed to Tap.
 */
#include "game/level/UITapToStart.h"

#include "engine/core/ComponentRegistry.h"

namespace game {
namespace {
const bool registered =
    engine::RegisterComponent<UITapToStart>("UITapToStart").Field("onTap", &UITapToStart::onTap).Done();
const bool actions = engine::ui::RegisterAction<UITapToStart>("Tap", &UITapToStart::Tap);
}  // namespace

// A direct call skips the active check; without a bound method it does nothing.
void UITapToStart::Tap() {
    if (onTap.method.empty()) return;
    onTap.Invoke(&gameObject());
}

bool UITapToStart::HandlesPointerEvent(engine::ui::PointerEventKind kind) const {
    return kind == engine::ui::PointerEventKind::Down && isActiveAndEnabled();
}

void UITapToStart::OnPointerEvent(engine::ui::PointerEventKind kind, engine::ui::PointerEventData&) {
    if (kind == engine::ui::PointerEventKind::Down) Tap();
}

}  // namespace game
