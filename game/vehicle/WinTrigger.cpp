/*
 * Decides when a vehicle is parked. The four physics callbacks all lead through Touched, which
 * finds the vehicle that owns the touching part, to CheckWin, which compares headings. A good
 * heading ends in CompleteLevel, which starts the fireworks and tells the vehicle; a nose-first
 * one on a reverse-only bay raises the warning instead. The callbacks repeat while contact lasts,
 * so the vehicle's gameFinish flag is what stops a second outcome.
 */
#include "game/vehicle/WinTrigger.h"

#include <glm/glm.hpp>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "framework/utility/CInvoker.h"
#include "game/vehicle/TruckEvents.h"
#include "game/vehicle/UIReverseParkingOnlyWarining.h"
#include "game/vehicle/VehicleParkingThresholdManager.h"

namespace game {

bool WinTrigger::reverseParked = false;

namespace {
const bool registered = engine::RegisterComponent<WinTrigger>("WinTrigger")
                            .Field("dotProductMaxValuee", &WinTrigger::dotProductMaxValuee)
                            .Field("particlesLeft", &WinTrigger::particlesLeft)
                            .Field("particlesRight", &WinTrigger::particlesRight)
                            .Field("parkType", &WinTrigger::parkType)
                            .Done();

// The delay follows the index: effects 0, 1 and 2 start after 0, 0.2 and 0.4 seconds. An empty
// entry is skipped but keeps its slot, so the left and right lists stay in step.
void PlayStaggered(const std::vector<engine::Ref<engine::ParticleSystem>>& effects) {
    for (size_t i = 0; i < effects.size(); ++i) {
        engine::Ref<engine::ParticleSystem> effect = effects[i];
        if (!effect) continue;
        Talvex::CInvoker::InvokeDelayed(
            effect.get(),
            [effect] {
                // Tested again because the effect may be destroyed during the delay.
                if (effect) effect->Play();
            },
            static_cast<float>(i) * WinTrigger::kFireworkSpacing, "");
    }
}
}  // namespace

// The scene's value replaces the one set on this bay; without a manager the bay's own value stays
// in use.
void WinTrigger::Start() {
    if (VehicleParkingThresholdManager* settings = VehicleParkingThresholdManager::Find())
        dotProductMaxValuee = settings->parkingThershold;
    else
        engine::Log::Warning("WinTrigger: no VehicleParkingThresholdManager in the scene; tolerance stays {}",
                             dotProductMaxValuee);
    dotProductMaxNegValue = -dotProductMaxValuee;
}

void WinTrigger::OnTriggerEnter(engine::Collider& other) { Touched(&other.gameObject()); }
void WinTrigger::OnTriggerStay(engine::Collider& other) { Touched(&other.gameObject()); }
void WinTrigger::OnCollisionEnter(const engine::Collision& collision) { Touched(collision.gameObject); }
void WinTrigger::OnCollisionStay(const engine::Collision& collision) { Touched(collision.gameObject); }

void WinTrigger::Touched(engine::GameObject* other) {
    // Whatever has no vehicle events above it (a prop, a loose part) is not a vehicle.
    if (!other) return;
    // The touching collider may sit on a child part, so the vehicle is looked for upwards from it.
    if (TruckEvents* truck = other->GetComponentInParent<TruckEvents>(true)) CheckWin(*truck);
}

// The dot product of the two forward directions is the cosine of the angle between them. With a
// tolerance of 0.95, a heading 14 degrees off gives 0.97 and passes, while 26 degrees off gives
// 0.90 and nothing happens.
void WinTrigger::CheckWin(TruckEvents& truck) {
    truck.destination = &gameObject();
    engine::Log::Info("Parking");

    const glm::vec3 bayForward = transform().forward();
    float a = glm::dot(truck.transform().forward(), bayForward);
    dotProductCurrentValue = a;
    dotProductMaxNegValue = -dotProductMaxValuee;
    if (engine::GameObject* second = truck.truckSecondPart.get()) {
        // For an articulated vehicle only the last part's heading counts.
        a = glm::dot(second->transform().forward(), bayForward);
        dotProductCurrentValue = a;
        secondPartCurrentValue = a;
    }
    // The destination and the measured values above are refreshed even after the finish; only the
    // outcome is skipped.
    if (truck.gameFinish) return;

    const float t = dotProductMaxValuee;
    if (parkType == TruckParkType::REVERSE_ONLY) {
        // The sign tests matter for a tolerance of zero, where a vehicle standing square across
        // the bay (a = 0) would otherwise match both directions.
        if (a < 0 && a <= -t) {
            if (UIReverseParkingOnlyWarining* warning = UIReverseParkingOnlyWarining::instance.get())
                warning->ShowWarning();
        } else if (a > 0 && a >= t) {
            // Reversed in, the only way this bay completes: the level complete screen reads it.
            reverseParked = true;
            CompleteLevel(truck);
        }
    } else {
        if (a > 0 && a >= t) {
            reverseParked = true;
            CompleteLevel(truck);
        } else if (a < 0 && a <= -t) {
            // For example -0.96 against 0.95 completes nose-first. The flag is written before
            // CompleteLevel so that whatever the completion triggers reads this level's value.
            reverseParked = false;
            CompleteLevel(truck);
        }
    }
}

// Has no check of its own against running twice; CheckWin tests gameFinish before calling it.
void WinTrigger::CompleteLevel(TruckEvents& truck) {
    PlayStaggered(particlesLeft);
    PlayStaggered(particlesRight);
    truck.LevelComplete(&gameObject());
}

}  // namespace game
