#pragma once
// The "reverse parking only" sign, shown while the vehicle sits nose-first in
// a reverse-only bay; its sign pulses until it is hidden.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/fx/Tween.h"

namespace game {

class UIReverseParkingOnlyWarining : public engine::Component {
public:
    static engine::Ref<UIReverseParkingOnlyWarining> instance;

    engine::Ref<engine::GameObject> panel;
    engine::Ref<engine::GameObject> warningSign;

    static constexpr float kRestScale = 0.9f;
    static constexpr float kPunch = 0.1f;
    static constexpr float kPunchSeconds = 1.0f;

    void ShowWarning();
    void HideWrning();
    bool pulsing() const { return punch_.IsActive(); }

    void Awake() override;
    void OnDestroy() override;

private:
    void ResetSign();
    engine::TweenHandle punch_;
};

}  // namespace game
