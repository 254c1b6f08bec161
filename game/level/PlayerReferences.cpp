/*
 * Carries the player vehicle's run state from creation to failure. Awake publishes the static
 * instance, settles the start health and registers the vehicle's controller; Start fills in the
 * wheel picture, decides whether the level is timed and waits for the first press of the wheel.
 * From then on Update watches the height and the countdown, and reports either failure through the
 * TruckEvents found under the vehicle's root. The flags failed and timeOut keep each of the two
 * reports to one per component.
 */
#include "game/level/PlayerReferences.h"

#include <optional>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/SettingsStore.h"
#include "engine/core/World.h"
#include "engine/vehicle/PlayerVehicle.h"
#include "engine/vehicle/VehicleController.h"
#include "game/economy/BuyHealth.h"
#include "game/level/LevelManager.h"
#include "game/level/UIManager.h"
#include "game/level/UIRefs.h"
#include "game/screens/UiHud.h"
#include "game/vehicle/TruckEvents.h"

namespace game {

engine::Ref<PlayerReferences> PlayerReferences::instance;

namespace {
const bool registered = engine::RegisterComponent<PlayerReferences>("PlayerReferences")
                            .Field("GameTimer", &PlayerReferences::GameTimer)
                            .Field("playerHealth", &PlayerReferences::playerHealth)
                            .Field("steeringWheel", &PlayerReferences::steeringWheel)
                            .Field("truckType", &PlayerReferences::truckType)
                            .Done();
}

void PlayerReferences::Awake() {
    instance = this;
    // Bought health is the run's start health: set before the vehicle events and the score tracker read it.
    if (const BuyHealth* purchases = BuyHealth::instance.get())
        if (const std::optional<int> bought = purchases->StoredHealth()) playerHealth = *bought;
    // This vehicle is the player's; the intro hands it the controls when it ends.
    if (auto* controller = engine::vehicle::PlayerVehicle::FindController(transform().root().gameObject()))
        engine::vehicle::PlayerVehicle::Register(controller, false);
}

void PlayerReferences::Start() {
    instance = this;
    UIRefs* refs = UIRefs::Find();
    if (!steeringWheel.empty()) {
        if (refs && refs->steeringWheelImage) refs->steeringWheelImage->sprite = steeringWheel;
    } else {
        engine::Log::Error("PlayerReferences: the steering wheel picture is missing from the vehicle's references");
    }

    // The level number is stored under the level manager's own key, or under "Level" when the
    // scene has no manager. A number that was never saved reads as 0, so levels 0 and 1 both run
    // without a time limit.
    const char* key = LevelManager::instance ? LevelManager::instance->levelsId.c_str() : "Level";
    if (engine::Settings::Get().GetInt(key, 0) <= 1) GameTimer = kNoTimeLimit;

    // The countdown starts at the first touch of the wheel; the token goes with this component.
    wheelPressed_ = UIManager::onWheelPressed.Subscribe([this] { StartTimer(); });
}

// Later presses have nothing left to start, so the subscription ends with the first one. The
// countdown still waits in Update until play is running.
void PlayerReferences::StartTimer() {
    countDown = true;
    wheelPressed_.Unsubscribe();
}

// Searches from the vehicle's root, so the component may sit anywhere in the hierarchy. The result
// is looked up on each call and can be null, which callers must check.
TruckEvents* PlayerReferences::truckEvents() const {
    return transform().root().gameObject().GetComponentInChildren<TruckEvents>(true);
}

void PlayerReferences::Update() {
    if (engine::vehicle::VehicleController* vehicle = engine::vehicle::PlayerVehicle::Active()) {
        // This check stands before the InPlay test below, so a fall counts even when play or the
        // countdown has not started. The flag is set first; without it, each frame at or below -15
        // would report the failure again.
        if (!failed && vehicle->transform().position().y <= kFallOffHeight) {
            failed = true;
            UiHud::SetVisible(false);
            if (TruckEvents* events = truckEvents())
                events->ShowLevelFail(LevelFailState::FellOffMap);
            else
                engine::Log::Error("PlayerReferences: no TruckEvents on the vehicle");
        }
    }

    if (!TruckEvents::InPlay || !countDown) return;
    if (GameTimer > kNoTimeLimit) GameTimer -= world().time().deltaTime;
    // Time is up only below zero: 0.01 seconds left and a frame of 0.02 give -0.01, which fails
    // the level, while exactly 0 does not yet. The value -1 is excluded because it marks an
    // untimed level.
    if (!timeOut && GameTimer < 0 && GameTimer != kNoTimeLimit) {
        timeOut = true;
        if (TruckEvents* events = truckEvents())
            events->ShowLevelFail(LevelFailState::NoTime);
        else
            engine::Log::Error("PlayerReferences: no TruckEvents on the vehicle");
    }
}

}  // namespace game
