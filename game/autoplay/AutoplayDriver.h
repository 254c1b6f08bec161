#pragma once
// The built-in driver. It plays the level of each scene load through the
// controls a player uses: it taps the start area, turns the on-screen wheel
// with a virtual finger, shifts with the gear selector and works the pedals.
// It follows the level's stored route (AutoplayRoute) in a closed loop (pure
// pursuit about the rear axle, speed held by the pedals), parks, and once the
// run has ended works the result screen by tapping its buttons where a
// player's finger would land (a button not yet popped in takes no tap): it
// takes the tripled reward when a rewarded advert is offered (once), else
// the plain collect once that button has appeared; on the fail screen it
// revives when an advert is offered (once per run, then drives on), else
// retries. So the stored level advances exactly as it does for a player.
// Between levels it taps through the screens that come up the same way: the
// unlock-progress screen's leave button once its meters have stopped, the
// gift screen's button, the new-world screen at the end of the world map,
// and "Later" on the rating prompt.
//
// With a trailer, a reverse leg of the route is the path of the trailer's
// axle: a hinged trailer is backed up by steering on the hitch angle
// (HitchSteering); one that is swung by hand while reversing (FakeTrailer)
// rides like a long rigid vehicle, steered about the tractor's rear axle
// towards the path ahead of the trailer. The vehicle is looked up every frame,
// since a two-rig truck hands over to its other rig on each shift.
//
// It lives on a persistent object: each scene load is noticed by the new
// LevelManager instance, and the driver starts over on the new level.
#include <string>
#include <utility>  // engine/core/Notification.h uses std::exchange
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Notification.h"
#include "engine/core/Object.h"
#include "game/autoplay/AutoplayRoute.h"
#include "game/autoplay/WheelFinger.h"
#include "game/level/LevelFailState.h"

namespace engine {
class Transform;
}
namespace engine::vehicle {
class VehicleController;
}

namespace engine::ui {
class Button;
}

namespace game {

class LevelManager;
class TruckEvents;
class UISteeringWheel;

struct AutoplayResult {
    int level = 0;  // 1-based number of the level played
    bool won = false;
    LevelFailState failState = LevelFailState::NoLives;
    bool stuck = false;  // the run did not end within the driver's time limit
    float seconds = 0;   // game time from the scene load to the end of the run
    int revives = 0;     // revives granted during the attempt
};

class AutoplayDriver : public engine::Component {
public:
    enum class Phase { WaitingForLevel, WaitingForControl, Driving, Parked, RunEnded, Done };

    // Raised when a level's attempt is over: after the collect (won) or the retry (failed).
    static engine::Notification<const AutoplayResult&> onLevelFinished;

    // When not empty, replaces the level's stored route (tests drive into hazards this way).
    std::vector<AutoplayWaypoint> routeOverride;
    bool useRouteOverride = false;
    // Off: the driver only starts the level and touches the wheel once (the timer starts), then idles.
    bool drive = true;
    // Off: the result screen is left alone.
    bool collect = true;
    // From 0: once the level has run this long (game seconds from its load), tap the HUD's pause button and
    // leave the pause menu up (screenshots of it); it drives on until the button can be tapped. Negative: never.
    float pauseAfter = -1;
    // Tap the tripled reward when a rewarded advert is offered for it.
    bool watchRewarded = true;
    // Tap the revive when a rewarded advert is offered for it.
    bool revive = true;
    // A result screen that takes no tap for this long (game seconds) is reported as stuck and the level restarted.
    float resultScreenTimeout = 60;
    // A run still going after this long (game seconds) is reported as stuck and restarted.
    float stuckAfter = 240;

    Phase phase() const { return phase_; }
    const AutoplayResult& lastResult() const { return result_; }
    int legIndex() const { return leg_; }

    void Update() override;

private:
    struct Leg {
        std::vector<glm::vec3> points;
        int gear = 1;
        bool started = false;
    };
    // The trailer of the vehicle being driven, in the trailer's frame.
    struct Trailer {
        engine::Transform* body = nullptr;
        glm::vec3 hitch{0};
        glm::vec3 axle{0};
        bool steeredByHand = false;
    };
    void BeginLevel(LevelManager& manager);
    bool RunEnded() const;
    Trailer FindTrailer() const;
    float Steer(engine::vehicle::VehicleController& vehicle, const Leg& leg, float travelled, const Trailer& trailer,
                bool backingTrailer);
    void Drive(engine::vehicle::VehicleController& vehicle, UISteeringWheel& wheel);
    void EndRun(TruckEvents& truck);
    void HandleResultScreens();
    void HandleLevelComplete();
    void HandleFail();
    // The screens between levels (unlock progress, gift, new world, rating).
    void HandleInterludes();
    void Report();
    // A tap (press and release) at the middle of the button, through the UI's hit testing;
    // false when the button is not interactable or something else is on top there.
    bool Tap(engine::ui::Button& button);
    void ReleaseControls();
    // Taps the HUD's pause button and lets go of the controls; false while it cannot be tapped yet.
    bool HoldPaused();
    void Shift(int gear);
    float RearAxleZ(engine::vehicle::VehicleController& vehicle) const;

    engine::Ref<LevelManager> level_;
    engine::Ref<TruckEvents> truck_;  // of the vehicle being driven
    engine::Ref<engine::vehicle::VehicleController> vehicle_;
    engine::Ref<UISteeringWheel> wheel_;
    Phase phase_ = Phase::WaitingForLevel;
    std::vector<Leg> legs_;
    int leg_ = 0;
    size_t segment_ = 0;  // index of the current segment's first point in the leg
    float cruise_ = 14, reverse_ = 8;
    double levelStart_ = 0;
    double lastShiftRequest_ = -10;
    double stoppedSince_ = -1;
    double blockedSince_ = -1;
    bool tapped_ = false;
    bool touchedOnce_ = false;
    bool reported_ = false;
    bool triedRewarded_ = false;  // the tripled reward was asked for on this screen
    bool triedRevive_ = false;    // a revive was asked for in this run
    double resultSince_ = -1;     // game time the run ended
    AutoplayResult result_;
    WheelFinger finger_;
};

}  // namespace game
