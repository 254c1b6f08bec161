#pragma once
// The built-in driver. It plays the level of each scene load through the
// controls a player uses: it taps the start area, turns the on-screen wheel
// with a virtual finger, shifts with the gear selector and works the pedals.
// It follows the level's stored route (AutoplayRoute) in a closed loop (pure
// pursuit about the rear axle, speed held by the pedals), parks, and once the
// run has ended collects the reward (or retries) on the result screen, so
// the stored level advances exactly as it does for a player.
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
    void ReleaseControls();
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
    AutoplayResult result_;
    WheelFinger finger_;
};

}  // namespace game
