#pragma once
// The player's vehicle (on the vehicle's root, next to its Rigidbody): engine,
// gearbox, pedals, steering, speed limiter, and the wheels below it.
//
// Gears: -1 is reverse, 0 is first, 1 second and so on. The automatic gearbox
// also drops into reverse when the brake is held at a standstill (the brake
// pedal then drives backwards); the semi-automatic one shifts between forward
// gears by itself but reverses only when told to (StartChangeGear(-1)), and the
// throttle then drives in the selected direction. A gear change takes
// `gearShiftingDelay` seconds without drive; on an inactive vehicle it
// completes at once.
//
// Driving is tuned for parking: with no throttle below walking pace the brakes
// hold the vehicle, so it never creeps; above `topSpeed` it is braked back
// down, so lowering the speed cap takes effect while moving. Letting go of
// both pedals in gear slows it at `coastDeceleration` (engine braking and
// rolling resistance together), so it stops within its own length from
// parking speeds instead of rolling on past the bay.
//
// Pressed against a wall or barrier with the throttle held and going nowhere,
// the tyres of the axle at that end scrub: their sideways grip drops to
// `wedgedSidewaysGrip` of its own until the body is clear, so that end slides
// along the obstacle (the other axle keeps its grip and still steers the
// truck round) and it drives away forwards as well as backwards. The body's
// own colliders lose their friction meanwhile, so paint slides on the barrier
// instead of gluing the truck to it.
#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Collider;
class Rigidbody;
}  // namespace engine

namespace engine::vehicle {

class VehicleWheel;

enum class TransmissionType : std::uint8_t { Automatic, SemiAutomatic };
constexpr std::array<std::pair<const char*, TransmissionType>, 2> EnumEntries(TransmissionType) {
    return {{{"Automatic", TransmissionType::Automatic}, {"SemiAutomatic", TransmissionType::SemiAutomatic}}};
}

class VehicleController : public Component {
public:
    // --- set-up (content fields)
    bool runEngineAtAwake = true;
    bool canControl = true;           // the player's inputs drive it
    bool externalController = false;  // inputs are set directly on the fields below, not by the player
    bool assignLayers = true;         // put the vehicle's objects on the vehicle layers
    TransmissionType transmission = TransmissionType::Automatic;

    float engineTorque = 600;                  // N·m at the crank, at the curve's peak
    std::vector<glm::vec2> engineTorqueCurve;  // (rpm, share of engineTorque); flat when empty
    float minEngineRPM = 800;
    float maxEngineRPM = 6000;
    std::vector<float> gearRatios{3.5f, 2.2f, 1.5f, 1.1f, 0.9f};
    float finalRatio = 3.6f;
    float gearShiftUpRPM = 5000;
    float gearShiftDownRPM = 2000;
    float gearShiftingDelay = 0.1f;  // seconds without drive while shifting

    float topSpeed = 60;              // km/h
    float maxBrakeTorque = 3000;      // N·m per braking wheel
    float maxHandbrakeTorque = 6000;  // N·m per handbraking wheel
    float engineBraking = 0.05f;      // share of the brake torque felt when coasting in gear
    float coastDeceleration = 3.5f;   // m/s² at least, coasting in gear (the vehicle's own mass)
    float wedgedSidewaysGrip = 0.1f;  // share of the tyres' sideways grip left while wedged
    float holdSpeed = 1.5f;           // km/h: below it, with no throttle, the brakes hold

    float steerAngle = 40;                   // degrees at full lock, at low speed
    float highspeedsteerAngle = 15;          // degrees at full lock at highspeedsteerAngleAtspeed
    float highspeedsteerAngleAtspeed = 100;  // km/h
    float steeringSpeed = 180;               // degrees per second the wheels turn at

    // --- inputs (the player's when canControl and not externalController)
    float throttleInput = 0;   // 0..1
    float brakeInput = 0;      // 0..1
    float steerInput = 0;      // -1..1, positive right
    float handbrakeInput = 0;  // 0..1

    // --- state
    bool engineRunning = false;
    int currentGear = 0;
    bool neutralGear = false;
    bool changingGear = false;
    float engineRPM = 0;

    void StartEngine();
    void KillEngine();
    void KillOrStartEngine();
    void SetCanControl(bool value) { canControl = value; }
    void SetTransmission(TransmissionType type) { transmission = type; }
    void SetSemiAutomaticGear() { transmission = TransmissionType::SemiAutomatic; }
    // Starts a change to `gear` (-1..last); it completes after gearShiftingDelay.
    void StartChangeGear(int gear);
    void SetNeutral(bool value) { neutralGear = value; }

    // 0 in neutral, else -1 in reverse and 1 in a forward gear.
    int direction() const;
    float speed() const { return speed_; }              // km/h, either way
    float signedSpeed() const { return signedSpeed_; }  // km/h, positive forward
    // Steering angle of an imaginary centre wheel (the bicycle model), degrees.
    float currentSteerAngle() const { return steer_; }
    float wheelbase() const { return wheelbase_; }
    const std::vector<VehicleWheel*>& AllWheels();
    void RefreshWheels();
    Rigidbody* rigidbody() const;

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void FixedUpdate() override;
    void OnCollisionStay(const Collision& collision) override;

    // Pushing against an obstacle without moving: the tyres scrub.
    bool wedged() const { return wedged_; }

private:
    engine::Routine ChangeGear(int gear);
    void ReadInputs();
    void ApplySteering(float dt);
    void ApplyGearbox();
    void ApplyDriveAndBrakes();
    void ApplyScrub(float dt);
    void SetBodyFriction(bool slippery);
    float TorqueShare(float rpm) const;

    std::vector<VehicleWheel*> wheels_;
    std::vector<Ref<VehicleWheel>> wheelRefs_;
    Ref<Rigidbody> body_;
    RoutineId gearRoutine_ = 0;
    int pendingGear_ = 0;
    float speed_ = 0, signedSpeed_ = 0, steer_ = 0;
    float wheelbase_ = 0, rearAxleZ_ = 0;
    bool touching_ = false;  // a contact against the sides since the last step
    float touchZ_ = 0;       // where along the vehicle (local z), averaged
    int touchCount_ = 0;
    bool wedgedFront_ = false;
    std::vector<std::pair<Ref<Collider>, float>> bodyFriction_;  // colliders made slippery, their own friction
    bool wedged_ = false;
    float stalledFor_ = 0, clearFor_ = 0;
};

}  // namespace engine::vehicle
