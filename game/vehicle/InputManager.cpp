/*
 * Turns presses and releases of one on-screen button into vehicle input, choosing the action by
 * the tag of its own object. Pointer events lead to Press or Release, which write the steer and
 * drive values of NewCarUserControl; that component passes them to the car in its own physics
 * step. The values are held, not pulsed, so a press lasts until the matching release resets it.
 * Shifts act on the press alone and are also announced through the static OnGearShifted, shared by
 * all these buttons.
 */
#include "game/vehicle/InputManager.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"
#include "game/vehicle/NewCarUserControl.h"

namespace game {

engine::Notification<std::string> InputManager::OnGearShifted;

namespace {
const bool registered = engine::RegisterComponent<InputManager>("InputManager")
                            .Field("truck", &InputManager::truck)
                            .Field("button", &InputManager::button)
                            .Field("forward", &InputManager::forward)
                            .Field("reverse", &InputManager::reverse)
                            .Done();

void SetShown(const engine::Ref<engine::GameObject>& object, bool shown) {
    if (object) object->SetActive(shown);
}

// Prefers a body on the root of the truck's hierarchy and searches below it only when the root has
// none. Returns null without a truck or a body, which the callers check.
engine::Rigidbody* BodyOf(NewCarUserControl* truck) {
    if (!truck) return nullptr;
    engine::GameObject& root = truck->transform().root().gameObject();
    engine::Rigidbody* body = root.GetComponent<engine::Rigidbody>();
    return body ? body : root.GetComponentInChildren<engine::Rigidbody>(true);
}
}  // namespace

// Looks up only what the scene left unset. The lookups may find nothing, so later code tests each
// reference before use.
void InputManager::Start() {
    if (!button) button = GetComponent<engine::ui::Button>();
    if (!forward) forward = world().FindWithTag("Fwd");
    if (!reverse) reverse = world().FindWithTag("Bwd");
    if (!truck) truck = world().FindObjectOfType<NewCarUserControl>(true);
    isStarted = true;
}

bool InputManager::HandlesPointerEvent(engine::ui::PointerEventKind kind) const {
    return kind == engine::ui::PointerEventKind::Down || kind == engine::ui::PointerEventKind::Up;
}

void InputManager::OnPointerEvent(engine::ui::PointerEventKind kind, engine::ui::PointerEventData&) {
    if (kind == engine::ui::PointerEventKind::Down) Press();
    if (kind == engine::ui::PointerEventKind::Up) Release();
}

// The shift branches swap the two gear buttons and raise the notice even when no truck was found;
// the other branches then have no effect.
void InputManager::Press() {
    NewCarUserControl* car = truck.get();
    const engine::GameObject& self = gameObject();
    if (self.CompareTag("Fwd")) {
        SetShown(forward, false);
        SetShown(reverse, true);
        if (car) car->RearGear();
        engine::Log::Info("INVOKING ON GEAR SHIFTED F");
        // Raised last, so subscribers run after the buttons and the truck's gear have changed.
        OnGearShifted.Raise("F");
    } else if (self.CompareTag("Bwd")) {
        SetShown(forward, true);
        SetShown(reverse, false);
        if (car) car->FrontGear();
        engine::Log::Info("INVOKING ON GEAR SHIFTED R");
        OnGearShifted.Raise("R");
    } else if (self.CompareTag("Steer")) {
        if (car) car->v = 1;
        if (engine::Rigidbody* body = BodyOf(car)) {
            body->SetDrag(kDrivingDrag);
            // A kinematic body does not respond to forces, so it is released before the truck is
            // to drive.
            body->SetKinematic(false);
        }
    } else if (self.CompareTag("Left")) {
        if (car) car->h = -1;
    } else if (self.CompareTag("Right")) {
        if (car) car->h = 1;
    }
}

void InputManager::Release() {
    NewCarUserControl* car = truck.get();
    // Shift buttons need no release handling, and the rest is state on the truck, so without one
    // there is nothing to reset.
    if (!car) return;
    const engine::GameObject& self = gameObject();
    if (self.CompareTag("Steer")) {
        car->v = 0;
        // Drag goes from 0.5 while driving to 10, which slows the body to a stop instead of
        // letting it roll on.
        if (engine::Rigidbody* body = BodyOf(car)) body->SetDrag(kStoppedDrag);
    } else if (self.CompareTag("Left") || self.CompareTag("Right")) {
        // Left and Right write the same value, so the release of either centres the steering.
        car->h = 0;
    }
}

}  // namespace game
