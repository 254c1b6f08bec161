/*
 * Turns one set of driving commands into steering, motor and brake torque on up to four wheel
 * colliders, then poses the wheel meshes to match. Move clamps its inputs, steers the first two
 * wheels and writes both torques to each wheel present. LateUpdate reads the poses back from the
 * colliders. Both reach the colliders through Wheel, so the order of the list decides what each
 * wheel does.
 */
#include "engine/vehicle/NewCarController.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"

namespace engine::vehicle {

// Gives null for an index past the list as well as for an empty reference, so callers need one
// check and a car with fewer than four wheels still works.
WheelCollider* NewCarController::Wheel(size_t i) const {
    return i < wheelColliders.size() ? wheelColliders[i].get() : nullptr;
}

float NewCarController::CurrentSpeed() const {
    const Rigidbody* rb = GetComponent<Rigidbody>();
    return rb ? glm::length(rb->velocity()) * 3.6f : 0.0f;
}

void NewCarController::Move(float steering, float accel, float footbrake, float handbrake) {
    steering = std::clamp(steering, -1.0f, 1.0f);
    accel_ = accel = std::clamp(accel, 0.0f, 1.0f);
    // The pedal arrives as -1..0 and is kept as 0..1: -0.4 becomes 0.4, and a positive value
    // becomes 0.
    brake_ = footbrake = -std::clamp(footbrake, -1.0f, 0.0f);
    handbrake = std::clamp(handbrake, 0.0f, 1.0f);

    steerAngle_ = steering * maximumSteerAngle;
    for (size_t i = 0; i < 2; ++i)
        if (WheelCollider* w = Wheel(i)) w->steerAngle = steerAngle_;

    const Rigidbody* rb = GetComponent<Rigidbody>();
    // Speed along the car's nose in km/h, negative when rolling backwards. Unlike CurrentSpeed it
    // leaves out sideways sliding.
    const float forwardSpeed = rb ? glm::dot(rb->velocity(), transform().forward()) * 3.6f : 0.0f;
    const float speed = std::abs(forwardSpeed);
    const bool driven[4] = {carDriveType != CarDriveType::RearWheelDrive, carDriveType != CarDriveType::RearWheelDrive,
                            carDriveType != CarDriveType::FrontWheelDrive,
                            carDriveType != CarDriveType::FrontWheelDrive};
    const float drivenCount = carDriveType == CarDriveType::FourWheelDrive ? 4.0f : 2.0f;
    // With the default 2500 N·m, full throttle gives 625 to each of four driven wheels or 1250 to
    // each of two. At topspeed, in either direction, the thrust drops to zero.
    const float thrust = speed < topspeed ? accel * fullTorqueOverAllWheels / drivenCount : 0.0f;
    for (size_t i = 0; i < 4; ++i) {
        WheelCollider* w = Wheel(i);
        if (!w) continue;
        float motor = driven[i] ? thrust : 0.0f;
        float brake = 0;
        // With the defaults and a half-pressed pedal, each wheel brakes with 2000 N·m at 20 km/h;
        // at 3 km/h the driven wheels get 750 N·m backwards instead, taken off any thrust.
        if (footbrake > 0) {
            // Brake while rolling forward; near a standstill the pedal reverses.
            if (forwardSpeed > 5.0f)
                brake = brakeTorque * footbrake;
            else if (driven[i] && speed < topspeed)
                motor -= reverseTorque * footbrake;
        }
        // Added to the foot brake's torque, and only on the rear pair, indices 2 and 3.
        if (i >= 2 && handbrake > 0) brake += handbrake * maxHandbrakeTorque;
        w->motorTorque = motor;
        w->brakeTorque = brake;
    }
}

void NewCarController::LateUpdate() {
    for (size_t i = 0; i < wheelMeshes.size(); ++i) {
        GameObject* mesh = wheelMeshes[i].get();
        WheelCollider* w = Wheel(i);
        if (!mesh || !w) continue;
        glm::vec3 p;
        glm::quat q;
        w->GetWorldPose(p, q);
        mesh->transform().SetPositionAndRotation(p, q);
    }
}

namespace {
const bool registered = RegisterComponent<NewCarController>("NewCarController")
                            .Field("wheelColliders", &NewCarController::wheelColliders)
                            .Field("wheelMeshes", &NewCarController::wheelMeshes)
                            .Field("carDriveType", &NewCarController::carDriveType)
                            .Field("maximumSteerAngle", &NewCarController::maximumSteerAngle)
                            .Field("fullTorqueOverAllWheels", &NewCarController::fullTorqueOverAllWheels)
                            .Field("reverseTorque", &NewCarController::reverseTorque)
                            .Field("maxHandbrakeTorque", &NewCarController::maxHandbrakeTorque)
                            .Field("brakeTorque", &NewCarController::brakeTorque)
                            .Field("topspeed", &NewCarController::topspeed)
                            .Done();
}  // namespace

}  // namespace engine::vehicle
