#pragma once
// The scene's game-flow controller: gameplay UI on and off, the heart icons,
// the end of a run (analytics, vibration, result screen), and restarting or
// advancing the level by reloading the scene.
#include <utility>  // engine/core/Notification.h uses std::exchange

#include "engine/core/Component.h"
#include "engine/core/Notification.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "game/level/LevelFailState.h"

namespace game {

class TruckEvents;
class UIRefs;

class UIManager : public engine::Component {
public:
    static engine::Ref<UIManager> instance;
    // Raised by the steering wheel on every press; its subscribers leave after the first.
    static engine::Notification<> onWheelPressed;
    // Raised when play starts (the intro's end, StartGame(true)), once per run:
    // a tap on the start area during the intro and the intro's end are one start.
    static engine::Notification<> onGameStarted;

    engine::Ref<UIRefs> uiRefs;
    float waitTime = 3;
    int currentUIHeartIndex = 0;

    // Seconds from the win to the level complete screen.
    static constexpr float kLevelCompleteDelay = 3.0f;

    void PlayGame();
    void StartGame(bool valueToSet);
    // As many full heart icons as the vehicle has health, none emptied.
    void SetPlayerHearts();
    void LoseHealth();
    void LevelComplete();
    void LevelFail(LevelFailState failState);
    void Restart();
    void LoadNextLevel();
    void WaitThenShow(engine::GameObject* objectToShow);
    // Raises onGameStarted unless this run has raised it already.
    void RaiseGameStarted();

    void Awake() override;
    void Start() override;
    void LateUpdate() override;

private:
    static constexpr int kHeartsNotLaidOut = -2;
    // The player vehicle's health for the heart icons, or -1 without a vehicle.
    int VehicleHealth();
    UIRefs* refs();
    engine::Routine ShowAfterWait(engine::Ref<engine::GameObject> objectToShow);
    // The tutorial, the reverse hints and the timer's prompt, which must not outlive the run they explain.
    void HideHints();
    bool runStarted_ = false;
    int heartsLaidOutFor_ = kHeartsNotLaidOut;
    engine::Ref<TruckEvents> vehicleEvents_;
};

}  // namespace game
