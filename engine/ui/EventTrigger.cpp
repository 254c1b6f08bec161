/*
 * Sends a pointer event to the run-time handlers of its kind, in the order they were added, and
 * then to the content actions of that kind. HandlesPointerEvent looks through the same two lists,
 * so its answer changes as listeners come and go.
 */
#include "engine/ui/EventTrigger.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"

namespace engine::ui {

void EventTrigger::AddListener(PointerEventKind kind, Handler fn) {
    // Empty functions are dropped here because calling one in OnPointerEvent would throw.
    if (fn) handlers_.emplace_back(kind, std::move(fn));
}

void EventTrigger::RemoveListeners(PointerEventKind kind) {
    std::erase_if(handlers_, [kind](const auto& h) { return h.first == kind; });
}

void EventTrigger::RemoveAllListeners() { handlers_.clear(); }

bool EventTrigger::HandlesPointerEvent(PointerEventKind kind) const {
    if (std::any_of(handlers_.begin(), handlers_.end(), [kind](const auto& h) { return h.first == kind; })) return true;
    return std::any_of(triggers.begin(), triggers.end(),
                       [kind](const EventTriggerEntry& e) { return e.eventID == kind; });
}

void EventTrigger::OnPointerEvent(PointerEventKind kind, PointerEventData& data) {
    // Handlers may add or remove listeners while running, so the loop walks a copy; changes take
    // effect from the next event.
    const auto snapshot = handlers_;
    for (const auto& [k, fn] : snapshot)
        if (k == kind) fn(data);
    const auto entries = triggers;
    for (const EventTriggerEntry& e : entries)
        if (e.eventID == kind)
            for (const ComponentAction& a : e.callback) a.Invoke(&gameObject());
}

namespace {
const bool registered =
    RegisterStruct<EventTriggerEntry>("EventTriggerEntry")
        .Field("eventID", &EventTriggerEntry::eventID)
        .Field("callback", &EventTriggerEntry::callback)
        .Done() &&
    RegisterComponent<EventTrigger>("EventTrigger").Field("triggers", &EventTrigger::triggers).Done();
}  // namespace

}  // namespace engine::ui
