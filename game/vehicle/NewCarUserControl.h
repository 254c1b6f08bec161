#pragma once
// The input holder of a prototype vehicle: steer and drive values set by the
// prototype buttons and wheel, fed to its car controller each physics step
// (mirrored in reverse).
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/vehicle/NewCarController.h"

namespace game {

class NewCarUserControl : public engine::Component {
public:
    engine::Ref<engine::vehicle::NewCarController> m_Car;
    float h = 0;  // steer -1..1
    float v = 0;  // drive 0..1
    float startV = 1;
    int gear = 1;
    float revFwd = 1;  // -1 in reverse
    float handbrake = 0;

    void FrontGear();
    void RearGear();

    void Awake() override;
    void FixedUpdate() override;
};

}  // namespace game
