#pragma once
// The pause menu behind the HUD's pause button: resume or restart the level.
//
// Pausing stops the game clock (time scale 0): the run's timer, the physics,
// the scaled routines and tweens all hold, while delayed calls, which run on
// real time, go on, as do the menu's own animation and the music. The engine,
// tyre and beeper loops follow the clock (EngineSound). Only a run in play can
// be paused, so a result screen never comes up under the menu. Resume puts the
// clock back as it was; restart puts it back and reloads the level with the
// stored level unchanged. The back key resumes.
#include "engine/core/Object.h"
#include "game/screens/UIBaseScreen.h"

namespace game {

class UIPauseScreen : public UIBaseScreen {
public:
    static engine::Ref<UIPauseScreen> instance;

    // Stops the clock and shows the menu; nothing while not in play or already paused.
    void Pause();
    void Resume();
    void Restart();

    bool paused() const { return paused_; }
    // The live menu is paused.
    static bool IsPaused();

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void RestoreClock();

    bool paused_ = false;
    float savedTimeScale_ = 1;
};

}  // namespace game
