#pragma once
// A prototype on-screen button; its tag says what it does: "Fwd" and "Bwd"
// shift, "Steer" drives while held, "Left" and "Right" steer while held.
#include <string>
#include <utility>  // engine/core/Notification.h uses std::exchange

#include "engine/core/Component.h"
#include "engine/core/Notification.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/PointerEvents.h"

namespace game {

class NewCarUserControl;

class InputManager : public engine::Component, public engine::ui::IPointerEventHandler {
public:
    static engine::Notification<std::string> OnGearShifted;

    engine::Ref<NewCarUserControl> truck;
    engine::Ref<engine::ui::Button> button;
    bool isStarted = false;
    engine::Ref<engine::GameObject> forward, reverse;

    static constexpr float kDrivingDrag = 0.5f;
    static constexpr float kStoppedDrag = 10;

    // What a press and a release of this button do.
    void Press();
    void Release();

    void Start() override;
    bool HandlesPointerEvent(engine::ui::PointerEventKind kind) const override;
    void OnPointerEvent(engine::ui::PointerEventKind kind, engine::ui::PointerEventData& data) override;
};

}  // namespace game
