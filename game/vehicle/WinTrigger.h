#pragma once
// The parking bay. While anything of the player's vehicle overlaps or
// touches it, every physics step compares the vehicle's heading with the
// bay's forward (the way a vehicle reversed into the bay faces) and either
// completes the level or, on a reverse-only bay entered nose-first, shows the
// reverse-only warning. The position inside the bay is not tested.
#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class ParticleSystem;
}

namespace game {

class TruckEvents;

enum class TruckParkType { REVERSE_ONLY = 0, BOTH = 1 };
constexpr std::array<std::pair<const char*, TruckParkType>, 2> EnumEntries(TruckParkType) {
    return {{{"REVERSE_ONLY", TruckParkType::REVERSE_ONLY}, {"BOTH", TruckParkType::BOTH}}};
}

class WinTrigger : public engine::Component {
public:
    // Whether the last completed level was parked in reverse (written by every completion).
    static bool reverseParked;

    float dotProductCurrentValue = 0;
    float secondPartCurrentValue = 0;
    float dotProductMaxValuee = 0.9f;  // the tolerance in use; the scene's parkingThershold at start
    float dotProductMaxNegValue = -0.9f;
    std::vector<engine::Ref<engine::ParticleSystem>> particlesLeft, particlesRight;
    TruckParkType parkType = TruckParkType::REVERSE_ONLY;

    static constexpr float kFireworkSpacing = 0.2f;

    void CheckWin(TruckEvents& truck);
    void CompleteLevel(TruckEvents& truck);

    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerStay(engine::Collider& other) override;
    void OnCollisionEnter(const engine::Collision& collision) override;
    void OnCollisionStay(const engine::Collision& collision) override;

private:
    void Touched(engine::GameObject* other);
};

}  // namespace game
