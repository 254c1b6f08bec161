/*
 * Each frame scales the exhaust's emission into a particle rate, using the two components cached
 * in Awake, and does nothing if either is missing.
 */
#include "game/vehicle/ExhaustSmoke.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/vehicle/VehicleExhaust.h"

namespace game {
namespace {
const bool registered = engine::RegisterComponent<ExhaustSmoke>("ExhaustSmoke")
                            .Field("rateAtFullEmission", &ExhaustSmoke::rateAtFullEmission)
                            .Done();
}

void ExhaustSmoke::Awake() {
    exhaust_ = GetComponent<engine::vehicle::VehicleExhaust>();
    smoke_ = GetComponent<engine::ParticleSystem>();
}

void ExhaustSmoke::Update() {
    if (!exhaust_ || !smoke_) return;
    // With the default of 30, an emission of 0.5 gives 15 particles per second.
    smoke_->rateOverTime = exhaust_->emission() * rateAtFullEmission;
}

}  // namespace game
