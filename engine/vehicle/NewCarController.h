#pragma once
// A plain wheel-based car for prototype vehicles, driven by Move() each
// physics step on the same wheel colliders as the player's vehicles.
// Wheels in order: front left, front right, rear left, rear right.
#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class GameObject;
class Rigidbody;
class WheelCollider;
}  // namespace engine

namespace engine::vehicle {

enum class CarDriveType : std::uint8_t { FrontWheelDrive, RearWheelDrive, FourWheelDrive };
constexpr std::array<std::pair<const char*, CarDriveType>, 3> EnumEntries(CarDriveType) {
    return {{{"FrontWheelDrive", CarDriveType::FrontWheelDrive},
             {"RearWheelDrive", CarDriveType::RearWheelDrive},
             {"FourWheelDrive", CarDriveType::FourWheelDrive}}};
}

class NewCarController : public Component {
public:
    std::vector<Ref<WheelCollider>> wheelColliders;  // FL, FR, RL, RR
    std::vector<Ref<GameObject>> wheelMeshes;        // drawn at the wheels' poses, same order
    CarDriveType carDriveType = CarDriveType::FourWheelDrive;
    float maximumSteerAngle = 25;          // degrees
    float fullTorqueOverAllWheels = 2500;  // N·m shared by the driven wheels
    float reverseTorque = 1500;            // N·m per driven wheel
    float maxHandbrakeTorque = 1e5f;       // N·m on each rear wheel
    float brakeTorque = 4000;              // N·m per wheel
    float topspeed = 60;                   // km/h

    // steering -1..1; accel 0..1 drives forward; footbrake -1..0 brakes while
    // moving forward and, near a standstill, drives backwards; handbrake 0..1
    // locks the rear wheels. Values outside the ranges are clamped.
    void Move(float steering, float accel, float footbrake, float handbrake);

    float CurrentSteerAngle() const { return steerAngle_; }
    float CurrentSpeed() const;  // km/h
    float AccelInput() const { return accel_; }
    float BrakeInput() const { return brake_; }

    void LateUpdate() override;

private:
    WheelCollider* Wheel(size_t i) const;
    float steerAngle_ = 0, accel_ = 0, brake_ = 0;
};

}  // namespace engine::vehicle
