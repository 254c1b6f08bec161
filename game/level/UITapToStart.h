#pragma once
// A tap area: a pointer press on it runs its onTap action (bound in the
// scene, usually to UIManager.PlayGame).
#include "engine/core/Component.h"
#include "engine/ui/ComponentAction.h"
#include "engine/ui/PointerEvents.h"

namespace game {

class UITapToStart : public engine::Component, public engine::ui::IPointerEventHandler {
public:
    engine::ui::ComponentAction onTap;

    // A tap from code (the autoplay driver): same as a press on the area.
    void Tap();

    bool HandlesPointerEvent(engine::ui::PointerEventKind kind) const override;
    void OnPointerEvent(engine::ui::PointerEventKind kind, engine::ui::PointerEventData& data) override;
};

}  // namespace game
