#pragma once
// Pointer handlers added at run time (or content actions per event kind).
// It handles only the kinds that have handlers, so a trigger that listens for
// presses does not take drags from a scroll view above it.
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/ComponentAction.h"
#include "engine/ui/PointerEvents.h"

namespace engine::ui {

struct EventTriggerEntry {
    PointerEventKind eventID = PointerEventKind::Down;
    std::vector<ComponentAction> callback;
};

class EventTrigger : public Component, public IPointerEventHandler {
public:
    using Handler = std::function<void(PointerEventData&)>;
    std::vector<EventTriggerEntry> triggers;  // from content

    void AddListener(PointerEventKind kind, Handler fn);
    void RemoveListeners(PointerEventKind kind);
    void RemoveAllListeners();

    bool HandlesPointerEvent(PointerEventKind kind) const override;
    void OnPointerEvent(PointerEventKind kind, PointerEventData& data) override;

private:
    std::vector<std::pair<PointerEventKind, Handler>> handlers_;
};

}  // namespace engine::ui
