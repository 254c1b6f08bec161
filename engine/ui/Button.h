#pragma once
#include <vector>

#include "engine/ui/ComponentAction.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

namespace engine::ui {

// A click runs onClick, when the button is interactable. Content lists the
// click's actions under "onClick"; code can add listeners or replace all of
// them with onClick.Set(fn).
class Button : public Selectable {
public:
    UIEvent<> onClick;
    std::vector<ComponentAction> clickActions;  // from content, added to onClick at Awake

    // A click from code (tests, autoplay): same rule as a pointer click.
    bool Press();

    void Awake() override;
    bool HandlesPointerEvent(PointerEventKind kind) const override;
    void OnPointerEvent(PointerEventKind kind, PointerEventData& data) override;
};

}  // namespace engine::ui
