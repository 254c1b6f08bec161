#pragma once
// Smoke from an exhaust stack: the particle rate of the effect on this object
// follows the emission of its VehicleExhaust (idle, throttle, engine off).
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class ParticleSystem;
}
namespace engine::vehicle {
class VehicleExhaust;
}

namespace game {

class ExhaustSmoke : public engine::Component {
public:
    float rateAtFullEmission = 30;  // particles per second at emission 1

    void Awake() override;
    void Update() override;

private:
    engine::Ref<engine::vehicle::VehicleExhaust> exhaust_;
    engine::Ref<engine::ParticleSystem> smoke_;
};

}  // namespace game
