#pragma once
// The player vehicle's game logic: contacts cost hearts (above a speed, with
// an immunity window after each counted hit), and the two endings of a run,
// the win (from the parking bay) and the fail (no hearts, time out, fall-off).
// Sits on a child of the vehicle's root that receives the body's contacts.
//
// The first ending of a run wins: once the vehicle is frozen (gameFinish), a
// later win, fail or lost heart is ignored (and logged once), until a revive
// releases the vehicle again.
#include <string>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "game/level/LevelFailState.h"

namespace game {

class TruckEvents : public engine::Component {
public:
    // A run is in progress (set by StartGameOnEnable, cleared by a win or a fail).
    static bool InPlay;
    // The immunity window after a counted hit.
    static bool notCollidable;

    std::string tagToDetectForLoss = "EnvironmentHitable";
    std::string tagToDetectForWin = "Finish";
    int playerStartHealth = 0;
    float minimumSpeedForCollision = 1;
    float waitTimeForNextHit = 1;
    bool gameFinish = false;
    glm::vec3 previousCollisionPoint{0};
    float collisionVelocity = 0;
    engine::Ref<engine::GameObject> destination;
    engine::Ref<engine::GameObject> truckSecondPart;

    void LevelComplete(engine::GameObject* hitObject);
    void ShowLevelFail(LevelFailState state);
    void LoseHealth();
    void ShowHitEffect();
    void EffectPlayer(engine::GameObject* hitObject);
    void PlayHitAudio();
    void PlayHitParticles(glm::vec3 hitPoint);
    void DisablePlayer(bool valueToSet, float rigidBodyDrag);
    void EnableAllCollisions();
    void SetInitialPower();
    void DisableTransparent();
    void PlayLevelWinParticles();
    void ShowLevelWin();
    void DisableUILevel();
    void RotateCamera();

    // The contact rule, for a contact at relative speed v with an object of tag otherTag.
    void HandleContact(float v, const std::string& otherTag, glm::vec3 firstContactPoint);

    // The vehicle's root (everything of the vehicle is at or below it).
    engine::GameObject& vehicleRoot() const;

    void OnEnable() override;
    void Start() override;
    void OnCollisionEnter(const engine::Collision& collision) override;
    void OnTriggerExit(engine::Collider& other) override;

private:
    engine::Routine FindDestination();
    engine::Routine ImmunityWindow();
    // True (logging the first time) when the run has already ended.
    bool RunAlreadyEnded(const char* ending);
    bool laterEndingLogged_ = false;
};

}  // namespace game
