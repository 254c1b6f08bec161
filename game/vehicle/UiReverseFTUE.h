#pragma once
// The one-time hint that explains reverse gear, on the second level only.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace game {

class UiReverseFTUE : public engine::Component {
public:
    static constexpr const char* kShownKey = "ReverseFTUE.shown";
    static constexpr int kHintLevel = 1;

    engine::Ref<engine::GameObject> panel;
    bool isBeingShown = false;

    static bool shown();
    static void SetShown(bool value);
    void CheckToShow();
    // Hides the hint for good (the run it explains has ended).
    void Hide();

    void OnEnable() override;
    void Update() override;
};

}  // namespace game
