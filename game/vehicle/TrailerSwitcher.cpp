/*
 * Keeps two complete rigs and swaps the player between them on gear notices, carrying place and
 * motion across. Start prepares both rigs and puts the player in the standard one. From then on a
 * notice goes through Switch, which drops unknown and repeated ones, to Swap, which flips `state`
 * (true for the reverse rig) and calls TakeInfoAndSwitchOn on the rig to be driven. That call
 * copies the bodies' motion and pose, exchanges which rig is active, and moves the camera and
 * player registration over.
 */
#include "game/vehicle/TrailerSwitcher.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/vehicle/PlayerVehicle.h"
#include "engine/vehicle/VehicleController.h"
#include "engine/vehicle/VehicleExhaust.h"
#include "engine/vehicle/VehicleWheel.h"
#include "game/vehicle/UIGearSelector.h"
#include "game/world/CameraFollow.h"
#include "sdk/core/ABTestManager.h"

namespace game {
namespace {
const bool registered = [] {
    engine::RegisterStruct<TrailerPair>("TrailerPair")
        .Field("parent", &TrailerPair::parent)
        .Field("Car", &TrailerPair::Car)
        .Field("Trailer", &TrailerPair::Trailer);
    return engine::RegisterComponent<TrailerSwitcher>("TrailerSwitcher")
        .Field("Standard", &TrailerSwitcher::Standard)
        .Field("Reverse", &TrailerSwitcher::Reverse)
        .Field("reverseFronWheels", &TrailerSwitcher::reverseFronWheels)
        .Done();
}();

using engine::vehicle::PlayerVehicle;
using engine::vehicle::VehicleController;

constexpr int kFirstGear = 0;
constexpr int kReverseGear = -1;

void FollowWithCamera(engine::Rigidbody* car) {
    if (!car) return;
    if (CameraFollow* follow = CameraFollow::instance.get())
        follow->setTarget(&car->gameObject());
    else
        engine::Log::Warning("TrailerSwitcher: no CameraFollow in the scene");
}
}  // namespace

// ------------------------------------------------------------ TrailerPair

VehicleController* TrailerPair::controller() const { return parent ? PlayerVehicle::FindController(*parent) : nullptr; }

// Keeps only the turn about the vertical axis by dropping x and z and scaling back to unit length.
// For example (w 0.7, x 0.1, y 0.7, z 0.1) becomes (0.707, 0, 0.707, 0), a heading of 90 degrees.
glm::quat TrailerPair::TractorRotation(const glm::quat& from) {
    const glm::quat yaw(from.w, 0.0f, from.y, 0.0f);
    // Upside down (a half turn about a level axis) there is no heading left to keep.
    if (glm::length(yaw) < 1e-6f) return glm::quat(1, 0, 0, 0);
    return glm::normalize(yaw);
}

glm::quat TrailerPair::TrailerRotation(const glm::quat& from) {
    // kTrailerPitchX replaces the raw x component of the quaternion and is not an angle. Replacing
    // it changes the length, hence the normalize.
    return glm::normalize(glm::quat(from.w, kTrailerPitchX, from.y, from.z));
}

void TrailerPair::Init(TrailerSwitcher& caller, bool startOn, bool setCam) {
    VehicleController* vehicle = controller();
    if (!vehicle) {
        engine::Log::Error("TrailerSwitcher '{}': a rig has no vehicle controller", caller.gameObject().name());
        return;
    }
    vehicle->SetSemiAutomaticGear();
    if (setCam) FollowWithCamera(Car.get());
    // The player takes control when the level's intro hands it over, not before.
    if (startOn) PlayerVehicle::Register(vehicle, vehicle->canControl);
    // The parent needs no test here: controller() gives null without one, and that case has
    // already returned.
    parent->SetActive(startOn);
    vehicle->StartChangeGear(kFirstGear);
}

void TrailerPair::TakeInfoAndSwitchOn(TrailerPair& other, bool reverse) {
    engine::Rigidbody* car = Car.get();
    engine::Rigidbody* trailer = Trailer.get();
    const engine::Rigidbody* otherCar = other.Car.get();
    const engine::Rigidbody* otherTrailer = other.Trailer.get();
    // Everything is checked before the first change, so a refused swap leaves both rigs and the
    // player's registration untouched.
    if (!car || !trailer || !otherCar || !otherTrailer || !parent || !other.parent) {
        engine::Log::Error("TrailerSwitcher: a rig is missing its tractor, trailer or root; no swap");
        return;
    }
    PlayerVehicle::Deregister();
    // Speeds and poses are copied while the other rig is still active, before it is switched off
    // below.
    car->SetVelocity(otherCar->velocity());
    car->SetAngularVelocity(otherCar->angularVelocity());
    trailer->SetVelocity(otherTrailer->velocity());
    trailer->SetAngularVelocity(otherTrailer->angularVelocity());

    // The tractor first: the trailer is its child and moves with it.
    car->SetPosition(otherCar->position());
    // The tractor keeps its heading but loses pitch and roll, whereas the trailer below keeps its
    // y and z components.
    car->SetRotation(TractorRotation(otherCar->rotation()));
    trailer->SetPosition(otherTrailer->position());
    trailer->SetRotation(TrailerRotation(otherTrailer->rotation()));

    // The old rig goes off before the new one comes on, since both now stand in the same place and
    // would collide if active together.
    other.parent->SetActive(false);
    parent->SetActive(true);
    FollowWithCamera(car);

    if (VehicleController* vehicle = controller()) {
        vehicle->StartChangeGear(reverse ? kReverseGear : kFirstGear);
        // Control is given at once, unlike in Init, which passes on the controller's own
        // canControl.
        PlayerVehicle::Register(vehicle, true);
    }
}

// ------------------------------------------------------------ TrailerSwitcher

engine::GameObject* TrailerSwitcher::StartCamTarget() const {
    const engine::Rigidbody* car = active().Car.get();
    return car ? &car->gameObject() : nullptr;
}

void TrailerSwitcher::Start() {
    // The handler holds a reference it can test, so a notice arriving after this component is gone
    // does nothing.
    const engine::Ref<TrailerSwitcher> self(this);
    gearShifted_ = UIGearSelector::OnGearShifted.Subscribe([self](const std::string& gear) {
        if (self) self->Switch(gear);
    });
    // Both rigs are prepared, but only the standard one is activated, registered as the player's
    // and followed by the camera.
    Reverse.Init(*this, false, false);
    Standard.Init(*this, true, true);
    StartCoroutine(TurnOffReverseLater());
}

void TrailerSwitcher::OnDestroy() { gearShifted_.Unsubscribe(); }

engine::Routine TrailerSwitcher::TurnOffReverseLater() {
    co_await engine::Wait(kTurnOffReverseAfter);
    engine::Log::Info("TURNING OFF REVERSE");
    TurnOfReverse();
}

void TrailerSwitcher::TurnOfReverse() {
    if (Reverse.parent) Reverse.parent->SetActive(false);
}

void TrailerSwitcher::Switch(const std::string& gear) {
    if (gear != "R" && gear != "F") {
        engine::Log::Warning("TrailerSwitcher: unknown gear notice \"{}\" ignored", gear);
        return;
    }
    const bool toReverse = gear == "R";
    // Swap toggles, so a repeated notice must stop here: a second "R" would otherwise put the
    // player back on the standard rig.
    if (toReverse == state) {
        engine::Log::Info("TrailerSwitcher: already on the {} rig; a repeated \"{}\" is ignored",
                          state ? "reverse" : "standard", gear);
        return;
    }
    Swap();
}

void TrailerSwitcher::Swap() {
    const bool wasReverse = state;
    // Flipped before the two tests below so that exactly one of them runs. From standard,
    // wasReverse is false and state becomes true, so only the reverse rig takes over; from reverse
    // it is the other way round.
    state = !state;
    if (wasReverse) Standard.TakeInfoAndSwitchOn(Reverse, false);
    if (state) {
        Reverse.TakeInfoAndSwitchOn(Standard, true);
        // Comes after the takeover because Active() is then the reverse rig's controller,
        // registered a moment earlier, and its wheels are the ones to steer the opposite way.
        if (Zentari::HyperCasual::ABTestManager::useAltSteering)
            if (VehicleController* vehicle = PlayerVehicle::Active())
                for (engine::vehicle::VehicleWheel* wheel : vehicle->AllWheels()) wheel->steeringMultiplier = -1;
    }
    // The exhausts show the engine of the rig now driven.
    VehicleController* driven = gameObject().GetComponentInChildren<VehicleController>(false);
    for (engine::vehicle::VehicleExhaust* exhaust :
         gameObject().GetComponentsInChildren<engine::vehicle::VehicleExhaust>(true))
        exhaust->carController = driven;
    // Done on swaps in both directions; empty entries in the list are skipped.
    for (const engine::Ref<engine::WheelCollider>& wheel : reverseFronWheels)
        if (wheel) wheel->motorTorque = kReleaseTorque;
}

}  // namespace game
