#pragma once
// The two-position gear control (drive and reverse): a vertical slider
// (0 drive, 0.5 neutral, 1 reverse) with a drive and a reverse button, one of
// them visible to show the current gear. Shifts the player's gearbox.
//
// Drive() and Reverse() are what a tap on the visible button does; code (the
// autoplay driver, the keyboard layer) calls them the same way.
#include <array>
#include <string>
#include <utility>  // engine/core/Notification.h uses std::exchange

#include "engine/core/Component.h"
#include "engine/core/Notification.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/Slider.h"

namespace game {

enum class GearButtonType { Gear = 0, Other = 1 };
constexpr std::array<std::pair<const char*, GearButtonType>, 2> EnumEntries(GearButtonType) {
    return {{{"Gear", GearButtonType::Gear}, {"Other", GearButtonType::Other}}};
}

class UIGearSelector : public engine::Component, public engine::ui::IPointerEventHandler {
public:
    // The gear control of the scene.
    static engine::Ref<UIGearSelector> gearButton;
    // "R" on a shift to reverse, "F" on a shift to drive.
    static engine::Notification<std::string> OnGearShifted;

    GearButtonType _buttonType = GearButtonType::Gear;
    engine::Ref<engine::ui::Slider> gearSlider;
    int gearDirection = 0;  // 0 drive, 1 neutral, 2 reverse
    engine::Ref<engine::ui::Button> dButton, rButton;

    void Drive();
    void Reverse();
    void ChangeGear();
    void playGearAudio();

    // ceil(slider value x 2): 0 at the bottom, 1 for (0, 0.5], 2 above.
    static int GearDirectionFor(float sliderValue);

    void Start() override;
    bool HandlesPointerEvent(engine::ui::PointerEventKind kind) const override;
    void OnPointerEvent(engine::ui::PointerEventKind kind, engine::ui::PointerEventData& data) override;

private:
    static void SetShown(const engine::Ref<engine::ui::Button>& button, bool shown);
};

}  // namespace game
