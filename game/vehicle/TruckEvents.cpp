/*
 * Turns contacts into lost hearts and ends the run. A contact passes through HandleContact to
 * LoseHealth and, once the player is dead, on to ShowLevelFail; a win enters through
 * LevelComplete. Both endings first ask RunAlreadyEnded and then freeze the vehicle through
 * DisablePlayer, which sets gameFinish, the flag that blocks later hearts and endings. InPlay and
 * the immunity flag are static, so all instances share them.
 */
#include "game/vehicle/TruckEvents.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/ComponentAction.h"
#include "engine/vehicle/PlayerVehicle.h"
#include "engine/vehicle/VehicleController.h"
#include "game/level/PlayerReferences.h"
#include "game/level/UIManager.h"
#include "game/level/UIRefs.h"
#include "game/vehicle/CollisionEffect.h"
#include "game/vehicle/UIReverseParkingOnlyWarining.h"
#include "game/vehicle/VehicleParkingThresholdManager.h"
#include "game/world/C_HapticTouch.h"
#include "game/world/CameraFollow.h"
#include "game/world/CameraRotator.h"
#include "game/world/FXManager.h"
#include "game/world/Fade.h"
#include "game/world/SFXManager.h"

namespace game {

bool TruckEvents::InPlay = false;
bool TruckEvents::notCollidable = false;

namespace {
const bool registered = engine::RegisterComponent<TruckEvents>("TruckEvents")
                            .Field("tagToDetectForLoss", &TruckEvents::tagToDetectForLoss)
                            .Field("tagToDetectForWin", &TruckEvents::tagToDetectForWin)
                            .Field("minimumSpeedForCollision", &TruckEvents::minimumSpeedForCollision)
                            .Field("waitTimeForNextHit", &TruckEvents::waitTimeForNextHit)
                            .Field("destination", &TruckEvents::destination)
                            .Field("truckSecondPart", &TruckEvents::truckSecondPart)
                            .Done();
const bool actions =
    engine::ui::RegisterAction<TruckEvents>("LoseHealth", &TruckEvents::LoseHealth) &&
    engine::ui::RegisterAction<TruckEvents>("ShowHitEffect", &TruckEvents::ShowHitEffect) &&
    engine::ui::RegisterAction<TruckEvents>("EnableAllCollisions", &TruckEvents::EnableAllCollisions) &&
    engine::ui::RegisterActionFn<TruckEvents>("EffectPlayer", [](TruckEvents& t) { t.EffectPlayer(nullptr); });

constexpr float kFrozenDrag = 10;
}  // namespace

engine::GameObject& TruckEvents::vehicleRoot() const { return transform().root().gameObject(); }

// The flag is static and keeps its value when one vehicle replaces another, so an immunity window
// still open would otherwise carry over to this one.
void TruckEvents::OnEnable() { notCollidable = false; }

void TruckEvents::Start() {
    SetInitialPower();
    StartCoroutine(FindDestination());
}

// Looks below the vehicle's own root first and falls back to the shared instance, the same order
// as in LoseHealth, so both normally read the same health. With neither present, playerStartHealth
// keeps its value.
void TruckEvents::SetInitialPower() {
    PlayerReferences* refs = vehicleRoot().GetComponentInChildren<PlayerReferences>(true);
    if (!refs) refs = PlayerReferences::instance.get();
    if (refs) playerStartHealth = refs->playerHealth;
}

// The lookup by tag waits a second after the start. If it finds nothing, a destination assigned in
// the scene stays in place.
engine::Routine TruckEvents::FindDestination() {
    co_await engine::Wait(1.0);
    if (engine::GameObject* bay = world().FindWithTag(tagToDetectForWin)) destination = bay;
}

void TruckEvents::OnCollisionEnter(const engine::Collision& collision) {
    // A collision may carry no contact points; the vehicle's own position then stands in for the
    // hit point.
    const glm::vec3 point = collision.contacts.empty() ? transform().position() : collision.contacts.front().point;
    // A contact without a game object counts as "Untagged". With the default loss tag it can still
    // cause hit effects but costs no heart.
    static const std::string untagged = "Untagged";
    const std::string& tag = collision.gameObject ? collision.gameObject->tag() : untagged;
    HandleContact(glm::length(collision.relativeVelocity), tag, point);
}

// With the default minimum of 1, a contact at speed 1 does nothing, while one at 1.5 gives sound,
// vibration and particles whatever the tag. A heart is lost only if the tag matches as well.
// During the immunity window the first return drops the contact entirely, effects included.
void TruckEvents::HandleContact(float v, const std::string& otherTag, glm::vec3 firstContactPoint) {
    if (notCollidable) return;
    const bool hard = v > minimumSpeedForCollision;
    if (hard) {
        PlayHitAudio();
        C_HapticTouch::FailVibration();
        PlayHitParticles(firstContactPoint);
    }
    if (otherTag == tagToDetectForLoss && !gameFinish && !notCollidable && hard) {
        previousCollisionPoint = firstContactPoint;
        ShowHitEffect();
        LoseHealth();
        collisionVelocity = v;
        // Set before the coroutine starts, so that the coroutine's reset comes last even for a
        // very short wait.
        notCollidable = true;
        StartCoroutine(ImmunityWindow());
    }
}

engine::Routine TruckEvents::ImmunityWindow() {
    co_await engine::Wait(waitTimeForNextHit);
    notCollidable = false;
}

void TruckEvents::OnTriggerExit(engine::Collider& other) {
    if (!other.gameObject().CompareTag(tagToDetectForWin)) return;
    if (UIReverseParkingOnlyWarining* warning = UIReverseParkingOnlyWarining::instance.get()) warning->HideWrning();
}

void TruckEvents::PlayHitAudio() {
    if (SFXManager* sfx = SFXManager::instance.get()) sfx->PlayAudio(sfx->hitAudio);
}

void TruckEvents::PlayHitParticles(glm::vec3 hitPoint) {
    if (FXManager* fx = FXManager::instance.get()) fx->PlayPlayerHitParticles(hitPoint);
}

// Purely visual. A missing flash is logged and nothing more, so callers still go on to take the
// heart.
void TruckEvents::ShowHitEffect() {
    engine::GameObject* flash = world().FindWithTag("HitEffect");
    Fade* fade = flash ? flash->GetComponent<Fade>() : nullptr;
    if (fade)
        fade->ShowEffect();
    else
        engine::Log::Warning("TruckEvents: no hit flash (a Fade on an object tagged \"HitEffect\")");
}

// Skips the speed threshold and the immunity window, and opens no window itself: two calls in a
// row cost two hearts. The argument is ignored, which is why the registered action can pass null.
void TruckEvents::EffectPlayer(engine::GameObject* /*hitObject*/) {
    if (gameFinish) return;
    ShowHitEffect();
    LoseHealth();
}

void TruckEvents::LoseHealth() {
    // After the run has ended nothing costs a heart (a hazard bound through EffectPlayer included).
    if (gameFinish) return;
    PlayerReferences* refs = vehicleRoot().GetComponentInChildren<PlayerReferences>(true);
    if (!refs) refs = PlayerReferences::instance.get();
    if (!refs) {
        engine::Log::Error("TruckEvents: no PlayerReferences on the vehicle");
        return;
    }
    // The hit has to be taken before IsDead is asked, or the last heart would not end the run. The
    // UI is told in between, ahead of any fail screen.
    refs->TakeHit();
    if (UIManager* ui = UIManager::instance.get()) ui->LoseHealth();
    if (refs->IsDead()) ShowLevelFail(LevelFailState::NoLives);
}

// The text is used only for the log. After a fail, a first late win is logged and later endings
// are dropped silently, until DisablePlayer(true, ...) clears the latch.
bool TruckEvents::RunAlreadyEnded(const char* ending) {
    if (!gameFinish) return false;
    if (!laterEndingLogged_) {
        engine::Log::Warning("TruckEvents: the run has already ended; {} ignored", ending);
        laterEndingLogged_ = true;
    }
    return true;
}

// The guard comes before any change, so a win after a fail leaves the fail's state untouched. A
// null hitObject is allowed and only skips turning off the box collider.
void TruckEvents::LevelComplete(engine::GameObject* hitObject) {
    if (RunAlreadyEnded("a win")) return;
    InPlay = false;
    DisableTransparent();
    if (hitObject)
        if (auto* box = hitObject->GetComponentInChildren<engine::BoxCollider>(true)) box->SetEnabled(false);
    if (FXManager* fx = FXManager::instance.get()) fx->PlayConfettiOnLevelEnd();
    ShowLevelWin();
}

void TruckEvents::DisableTransparent() {
    engine::GameObject* holder = world().FindWithTag("Transparent");
    if (!holder) {
        engine::Log::Warning("TruckEvents: no object tagged \"Transparent\"");
        return;
    }
    auto* settings = VehicleParkingThresholdManager::Find();
    if (!settings) {
        engine::Log::Warning("TruckEvents: no VehicleParkingThresholdManager in the scene");
        return;
    }
    // Reached only when both the holder and the settings exist; otherwise the particles keep their
    // colour and the win still goes on.
    for (engine::ParticleSystem* particles : holder->GetComponentsInChildren<engine::ParticleSystem>(true))
        particles->startColor = settings->parkingParticlesWinColor;
}

void TruckEvents::PlayLevelWinParticles() {
    if (FXManager* fx = FXManager::instance.get()) fx->PlayConfettiOnLevelEnd();
}

// Does not ask whether the run has ended; LevelComplete does that beforehand. Freezing comes
// first, so gameFinish is already set when the UI is called.
void TruckEvents::ShowLevelWin() {
    DisablePlayer(false, kFrozenDrag);
    UIManager* ui = UIManager::instance.get();
    if (ui) ui->StartGame(false);
    DisableUILevel();
    if (ui)
        ui->LevelComplete();
    else
        engine::Log::Error("TruckEvents: no UIManager in the scene");
    RotateCamera();
}

// Freezes and hands over to the UI in the same order as a win. Without a UIManager the vehicle
// still freezes and the camera still turns; only the fail screen is missing.
void TruckEvents::ShowLevelFail(LevelFailState state) {
    if (RunAlreadyEnded("a fail")) return;
    InPlay = false;
    DisablePlayer(false, kFrozenDrag);
    UIManager* ui = UIManager::instance.get();
    if (ui) ui->StartGame(false);
    DisableUILevel();
    if (ui)
        ui->LevelFail(state);
    else
        engine::Log::Error("TruckEvents: no UIManager in the scene");
    RotateCamera();
}

// Prefers the references held by the UIManager and searches for them only when it has none. A
// missing label is skipped without a log.
void TruckEvents::DisableUILevel() {
    UIRefs* refs =
        UIManager::instance && UIManager::instance->uiRefs ? UIManager::instance->uiRefs.get() : UIRefs::Find();
    if (refs && refs->levelText) refs->levelText->gameObject().SetActive(false);
}

// The flag reads as "may drive": false freezes the vehicle and sets gameFinish, true releases it.
// The endings pass false with a drag of 10. The earlier drag is not saved, so a caller that
// releases the vehicle must pass the drag it should drive with.
void TruckEvents::DisablePlayer(bool valueToSet, float rigidBodyDrag) {
    gameFinish = !valueToSet;
    // A released vehicle starts a new stretch of the run: its ending is the first again.
    if (valueToSet) laterEndingLogged_ = false;
    engine::GameObject& root = vehicleRoot();
    // Set, not toggled: an engine that was already off stays off when the vehicle is frozen.
    if (engine::vehicle::VehicleController* controller = engine::vehicle::PlayerVehicle::FindController(root)) {
        if (valueToSet)
            controller->StartEngine();
        else
            controller->KillEngine();
    }
    // Each body below the root gets the same drag and kinematic state, so differences between
    // bodies from before a freeze do not come back on release.
    for (engine::Rigidbody* body : root.GetComponentsInChildren<engine::Rigidbody>(true)) {
        body->SetDrag(rigidBodyDrag);
        body->SetKinematic(!valueToSet);
    }
}

void TruckEvents::EnableAllCollisions() {
    for (CollisionEffect* effect : vehicleRoot().GetComponentsInChildren<CollisionEffect>(true)) effect->EnableIt();
}

void TruckEvents::RotateCamera() {
    CameraFollow* follow = CameraFollow::instance.get();
    if (!follow) {
        engine::Log::Warning("TruckEvents: no CameraFollow in the scene");
        return;
    }
    // Following stops before the camera is moved under its new parent. It also stops when no
    // holder is found, which leaves the camera neither following nor started on its rotation.
    follow->SetEnabled(false);
    engine::GameObject* holder = world().FindWithTag("CamPos");
    if (!holder) {
        engine::Log::Warning("TruckEvents: no object tagged \"CamPos\"");
        return;
    }
    follow->transform().SetParent(&holder->transform(), true);
    if (auto* rotator = holder->GetComponent<CameraRotator>()) rotator->SetEnabled(true);
}

}  // namespace game
