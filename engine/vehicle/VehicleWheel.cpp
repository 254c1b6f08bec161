/*
 * Ties a wheel collider to its visible model and lets the sideways grip be scaled and restored.
 * Every method reaches the collider through the same reference, which Awake fills from this object
 * when it is empty.
 */
#include "engine/vehicle/VehicleWheel.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/physics/WheelCollider.h"

namespace engine::vehicle {

// Looks on this object when the reference is empty, so it also works before Awake has run.
WheelCollider* VehicleWheel::collider() const {
    if (WheelCollider* w = wheelCollider.get()) return w;
    return GetComponent<WheelCollider>();
}

void VehicleWheel::Awake() {
    if (!wheelCollider) wheelCollider = GetComponent<WheelCollider>();
}

void VehicleWheel::SetSidewaysGripShare(float share) {
    WheelCollider* w = collider();
    if (!w) return;
    // A negative base means the grip was never scaled. The base is captured once, so repeated
    // calls don't compound: from 2.0, a share of 0.1 gives 0.2 however often it is set, and 1
    // gives 2.0 again.
    if (baseSidewaysFriction_ < 0) {
        if (share == 1.0f) return;  // nothing changed yet
        baseSidewaysFriction_ = w->sidewaysFriction;
    }
    w->sidewaysFriction = baseSidewaysFriction_ * share;
}

void VehicleWheel::LateUpdate() {
    GameObject* model = wheelModel.get();
    WheelCollider* w = collider();
    if (!model || !w) return;
    glm::vec3 p;
    glm::quat q;
    // Copies the pose after the frame's updates, so the model shows where the collider's wheel is.
    w->GetWorldPose(p, q);
    model->transform().SetPositionAndRotation(p, q);
}

namespace {
const bool registered = RegisterComponent<VehicleWheel>("VehicleWheel")
                            .Field("wheelCollider", &VehicleWheel::wheelCollider)
                            .Field("wheelModel", &VehicleWheel::wheelModel)
                            .Field("canSteer", &VehicleWheel::canSteer)
                            .Field("canPower", &VehicleWheel::canPower)
                            .Field("canBrake", &VehicleWheel::canBrake)
                            .Field("canHandbrake", &VehicleWheel::canHandbrake)
                            .Field("steeringMultiplier", &VehicleWheel::steeringMultiplier)
                            .Field("powerMultiplier", &VehicleWheel::powerMultiplier)
                            .Field("brakingMultiplier", &VehicleWheel::brakingMultiplier)
                            .Field("handbrakeMultiplier", &VehicleWheel::handbrakeMultiplier)
                            .Done();
}  // namespace

}  // namespace engine::vehicle
