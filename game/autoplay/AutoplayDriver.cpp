/*
 * Plays a level without a player, one step per Update, as a state machine over phase_. A change of
 * LevelManager runs BeginLevel, which clears the last attempt's state and cuts the waypoints into
 * legs of one gear each. While driving, Drive projects the vehicle onto the current leg, Steer
 * turns the distance covered into a wheel command, and the pedals follow from the distance left.
 * The end of a run leads through EndRun to the result screens, and Report raises onLevelFinished.
 * Screens between levels are handled apart from the phases.
 */
#include "game/autoplay/AutoplayDriver.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"
#include "engine/core/World.h"
#include "engine/physics/Joint.h"
#include "engine/physics/WheelCollider.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"
#include "engine/vehicle/PlayerInput.h"
#include "engine/vehicle/PlayerVehicle.h"
#include "engine/vehicle/VehicleController.h"
#include "engine/vehicle/VehicleWheel.h"
#include "game/autoplay/HitchSteering.h"
#include "game/level/LevelManager.h"
#include "game/level/PlayerReferences.h"
#include "game/level/UIManager.h"
#include "game/level/UIRefs.h"
#include "game/level/UITapToStart.h"
#include "game/screens/UIFailScreen.h"
#include "game/screens/UILevelComplete.h"
#include "game/screens/UIPauseScreen.h"
#include "game/screens/UIRatingScreen.h"
#include "game/screens/UISilhouetteScreen.h"
#include "game/screens/UIUnlockScreens.h"
#include "game/screens/UiHud.h"
#include "game/vehicle/FakeTrailer.h"
#include "game/vehicle/TruckEvents.h"
#include "game/vehicle/UIGearSelector.h"
#include "game/vehicle/UISteeringWheel.h"

namespace game {

engine::Notification<const AutoplayResult&> AutoplayDriver::onLevelFinished;

namespace {
// The notification is static and outlives any one driver, so its listeners are dropped through the
// process state and not by a destructor.
const engine::ProcessState::Entry kReset{"game.autoplay", [] { AutoplayDriver::onLevelFinished.Clear(); }};
}  // namespace

namespace {
// These four settings can be reached by name; the other public ones keep their defaults unless
// code sets them.
const bool registered = engine::RegisterComponent<AutoplayDriver>("AutoplayDriver")
                            .Field("drive", &AutoplayDriver::drive)
                            .Field("collect", &AutoplayDriver::collect)
                            .Field("pauseAfter", &AutoplayDriver::pauseAfter)
                            .Field("stuckAfter", &AutoplayDriver::stuckAfter)
                            .Done();

using engine::vehicle::PlayerInput;
using engine::vehicle::VehicleController;

constexpr float kLookahead = 6.0f;         // metres ahead of the rear axle, forward
constexpr float kReverseLookahead = 5.0f;  // and in reverse
// Sets where slowing begins: from 14 km/h (3.9 m/s) at 1 m/s² a stop takes about 7.6 m.
constexpr float kBraking = 1.0f;           // m/s² the approach to a stop is planned with
constexpr float kStopped = 0.6f;           // km/h
constexpr float kLegEnd = 0.35f;           // metres before a leg's end counts as reached
constexpr float kCreep = 3.0f;             // km/h, the slowest planned speed before a stop
constexpr int kTapPointer = 41;            // the finger that taps the result screens' buttons

// Height is left out, so slopes do not change distances along the route.
float FlatLength(glm::vec3 v) { return std::hypot(v.x, v.z); }

constexpr float kTrailerLookahead = 7.0f;      // metres ahead of the trailer's axle, backing a hinged trailer
constexpr float kHandSteeredLookahead = 4.0f;  // and one swung by hand

// The vehicle events of the vehicle being driven (a two-rig truck has a set per rig).
TruckEvents* FindTruck() {
    if (VehicleController* v = engine::vehicle::PlayerVehicle::Current())
        if (TruckEvents* t = v->gameObject().GetComponentInChildren<TruckEvents>(true)) return t;
    // Reached when no vehicle is current or it has no events below it; the search then starts at
    // the root above the player references.
    PlayerReferences* refs = PlayerReferences::instance.get();
    if (!refs) return nullptr;
    return refs->transform().root().gameObject().GetComponentInChildren<TruckEvents>(true);
}

// Zero along +z and growing towards +x, so a forward of (1, 0, 0) gives a quarter turn.
float Yaw(const glm::vec3& forward) { return std::atan2(forward.x, forward.z); }

// Brings a difference of two yaws into -pi to pi: 350 degrees becomes -10. Without it the hitch
// angle would jump by a full turn where atan2 wraps.
float WrapAngle(float radians) { return std::remainder(radians, 2.0f * glm::pi<float>()); }

VehicleController* FindVehicle() {
    if (VehicleController* v = engine::vehicle::PlayerVehicle::Current()) return v;
    if (PlayerReferences* refs = PlayerReferences::instance.get())
        return engine::vehicle::PlayerVehicle::FindController(refs->transform().root().gameObject());
    return nullptr;
}

UISteeringWheel* FindWheel(engine::World& world) { return world.FindObjectOfType<UISteeringWheel>(true); }

// The point `s` metres along a polyline (extended straight past its end).
glm::vec3 PointAlong(const std::vector<glm::vec3>& pts, float s) {
    // Uses up `s` segment by segment, and the last segment takes whatever is left. With points at
    // z = 0, 10 and 16, s = 18 leaves 8 for the second segment and gives z = 18, so a lookahead
    // past the end still has a point to aim at.
    for (size_t i = 0; i + 1 < pts.size(); ++i) {
        const float len = FlatLength(pts[i + 1] - pts[i]);
        if (s <= len || i + 2 == pts.size()) {
            const glm::vec3 dir = len > 0 ? (pts[i + 1] - pts[i]) / len : glm::vec3(0, 0, 1);
            return pts[i] + dir * s;
        }
        s -= len;
    }
    // Reached with fewer than two points: the lone point, or the origin when there is none.
    return pts.empty() ? glm::vec3(0) : pts.back();
}
}  // namespace

void AutoplayDriver::BeginLevel(LevelManager& manager) {
    // A tripled reward collected as its advert answered: the scene moved on before the screen was seen again.
    if (phase_ == Phase::RunEnded && !reported_ && triedRewarded_) {
        // Has to come before the resets below, because the listeners are handed result_ with the
        // finished level's number and revives still in it.
        result_.won = true;
        Report();
    }
    level_ = &manager;
    truck_ = nullptr;
    vehicle_ = nullptr;
    wheel_ = nullptr;
    phase_ = Phase::WaitingForControl;
    legs_.clear();
    leg_ = 0;
    segment_ = 0;
    tapped_ = touchedOnce_ = reported_ = false;
    triedRewarded_ = triedRevive_ = false;
    resultSince_ = -1;
    finger_ = WheelFinger{};
    stoppedSince_ = -1;
    blockedSince_ = -1;
    // Far enough back that the one-second gap in Shift cannot hold up the first request of a level
    // loaded at time zero.
    lastShiftRequest_ = -10;
    levelStart_ = world().time().time;
    result_ = AutoplayResult{};
    result_.level = LevelManager::currentLevel + 1;
    PlayerInput::SetThrottle(0);
    PlayerInput::SetBrake(0);

    std::vector<AutoplayWaypoint> points;
    // The flag alone decides, whatever the list holds. An override brings waypoints but no speeds:
    // cruise_ and reverse_ stay as they were, 14 and 8 until a stored route has set them.
    if (useRouteOverride) {
        points = routeOverride;
    } else if (const AutoplayRoute* route = world().FindObjectOfType<AutoplayRoute>()) {
        points = route->WorldWaypoints();
        cruise_ = route->cruiseSpeed;
        reverse_ = route->reverseSpeed;
    } else {
        engine::Log::Warning("autoplay: level {} has no stored route", result_.level);
    }
    for (const AutoplayWaypoint& w : points) {
        // A gear of 0 counts as forward. Waypoints A, B forward, C, D reverse and E forward become
        // the legs A-B, B-C-D and D-E.
        const int gear = w.gear < 0 ? -1 : 1;
        if (legs_.empty() || legs_.back().gear != gear) {
            Leg leg;
            leg.gear = gear;
            // A new leg starts where the last one ended, so no stretch is skipped.
            if (!legs_.empty()) leg.points.push_back(legs_.back().points.back());
            legs_.push_back(std::move(leg));
        }
        legs_.back().points.push_back(w.position);
    }
    // Drive reads a segment's two end points without checking, so each leg needs at least two.
    // Only the first leg can be short, when the gear changes right after the first waypoint; later
    // ones start with the shared point plus their own.
    std::erase_if(legs_, [](const Leg& l) { return l.points.size() < 2; });
}

void AutoplayDriver::Update() {
    // Comes before the manager check, so that these screens are tapped even while there is no
    // LevelManager.
    if (collect) HandleInterludes();
    LevelManager* manager = LevelManager::instance.get();
    if (!manager) {
        phase_ = Phase::WaitingForLevel;
        return;
    }
    if (manager != level_.get()) BeginLevel(*manager);

    // The vehicle and its events are looked up every frame (a two-rig truck changes rig on each shift);
    // the wheel once per level.
    vehicle_ = FindVehicle();
    truck_ = FindTruck();
    if (!wheel_) wheel_ = FindWheel(world());
    TruckEvents* truck = truck_.get();
    VehicleController* vehicle = vehicle_.get();
    UISteeringWheel* wheel = wheel_.get();
    const double now = world().time().time;

    // The end of the run is tested before the time limit, so a run that ends on the very frame the
    // limit passes is still handled as ended. Result screens have their own limit in
    // HandleResultScreens.
    if (phase_ == Phase::WaitingForControl || phase_ == Phase::Driving || phase_ == Phase::Parked) {
        if (truck && RunEnded()) {
            EndRun(*truck);
        } else if (now - levelStart_ > stuckAfter) {
            // The limit covers the whole attempt, revives included, since levelStart_ is set in
            // BeginLevel alone. The phase is Done before the listeners and the restart run, so
            // nothing more is driven until a new LevelManager appears.
            result_.stuck = true;
            result_.seconds = static_cast<float>(now - levelStart_);
            ReleaseControls();
            phase_ = Phase::Done;
            onLevelFinished.Raise(result_);
            if (UIManager* ui = UIManager::instance.get()) ui->Restart();
            return;
        }
    }

    switch (phase_) {
        case Phase::WaitingForLevel:
        case Phase::Done:
            break;
        case Phase::WaitingForControl: {
            if (!tapped_) {
                // The start area, as a player's first tap.
                if (UIRefs* refs = UIRefs::Find();
                    refs && refs->levelStartPanel && refs->levelStartPanel->activeInHierarchy())
                    if (UITapToStart* tap = refs->levelStartPanel->GetComponentInChildren<UITapToStart>()) {
                        tap->Tap();
                        // Set only once the panel was up and had something to tap; until then the
                        // search repeats each frame. It stays set after a revive, so the start
                        // area is not tapped twice.
                        tapped_ = true;
                    }
            }
            if (vehicle && vehicle->canControl && TruckEvents::InPlay) phase_ = Phase::Driving;
            break;
        }
        case Phase::Driving:
        case Phase::Parked:
            if (!vehicle || !wheel) break;
            // While the pause button cannot be tapped yet, HoldPaused returns false and driving
            // goes on below.
            if (pauseAfter >= 0 && now - levelStart_ >= pauseAfter && HoldPaused()) break;
            if (!drive) {
                // Press on one frame, release from the next one on, so the wheel sees a whole
                // touch.
                if (!touchedOnce_) {
                    finger_.TurnTowards(*wheel, 0, 0);
                    touchedOnce_ = true;
                } else {
                    finger_.Release(*wheel);
                }
                break;
            }
            Drive(*vehicle, *wheel);
            break;
        case Phase::RunEnded:
            HandleResultScreens();
            break;
    }
}

bool AutoplayDriver::RunEnded() const {
    const TruckEvents* truck = truck_.get();
    if (!truck) return false;
    // A fail may reach the events of the rig not being driven; any ending of the vehicle counts.
    for (const TruckEvents* events : truck->vehicleRoot().GetComponentsInChildren<TruckEvents>(true))
        if (events->gameFinish) return true;
    return false;
}

// Measures the trailer anew on each call. A null body in the result means there is nothing to back
// up, and callers test that before using the other fields.
AutoplayDriver::Trailer AutoplayDriver::FindTrailer() const {
    Trailer out;
    const TruckEvents* truck = truck_.get();
    engine::GameObject* second = truck ? truck->truckSecondPart.get() : nullptr;
    if (!second) return out;
    glm::vec3 axle(0);
    int wheels = 0;
    for (const engine::WheelCollider* w : second->GetComponentsInChildren<engine::WheelCollider>(true)) {
        // Averaged in the trailer's own frame, so several axles count as one in their middle:
        // wheels at z = -3 and z = -4 give -3.5.
        axle += second->transform().InverseTransformPoint(w->transform().position());
        ++wheels;
    }
    if (wheels == 0) return out;  // a rear body without wheels of its own turns with the cab
    out.body = &second->transform();
    out.axle = axle / static_cast<float>(wheels);
    // Without a joint the hitch stays at the trailer's origin.
    if (const engine::Joint* joint = second->GetComponent<engine::Joint>()) out.hitch = joint->anchor;
    out.steeredByHand = second->GetComponent<FakeTrailer>() != nullptr;
    return out;
}

// Mean z, in the vehicle's frame, of the wheels that do not steer; with two rear axles that is the
// point midway between them. It falls back to the vehicle's origin when all wheels steer.
float AutoplayDriver::RearAxleZ(VehicleController& vehicle) const {
    float sum = 0;
    int n = 0;
    for (engine::vehicle::VehicleWheel* w : vehicle.AllWheels()) {
        if (w->canSteer) continue;
        sum += vehicle.transform().InverseTransformPoint(w->transform().position()).z;
        ++n;
    }
    return n ? sum / static_cast<float>(n) : 0.0f;
}

void AutoplayDriver::Shift(int gear) {
    const double now = world().time().time;
    if (now - lastShiftRequest_ < 1.0) return;  // a shift takes a moment; ask again only if it did not happen
    // Noted before the selector is looked up, so a scene without one logs the warning at most once
    // a second and not on each frame.
    lastShiftRequest_ = now;
    UIGearSelector* selector = UIGearSelector::gearButton.get();
    if (!selector) {
        engine::Log::Warning("autoplay: no gear selector in the scene");
        return;
    }
    if (gear < 0)
        selector->Reverse();
    else
        selector->Drive();
}

// One frame of control: find the place on the leg, steer, see to the gear, then set the pedals.
// Each early return has set both pedals first, except the one for a blocked leg, which leaves them
// as they were for one frame.
void AutoplayDriver::Drive(VehicleController& vehicle, UISteeringWheel& wheel) {
    // The last leg is not stepped past, so this is the case of a route with no usable legs: the
    // brake is held with the wheel straight.
    if (leg_ >= static_cast<int>(legs_.size())) {
        PlayerInput::SetThrottle(0);
        PlayerInput::SetBrake(1);
        finger_.TurnTowards(wheel, 0);
        return;
    }
    Leg& leg = legs_[static_cast<size_t>(leg_)];
    const bool lastLeg = leg_ + 1 == static_cast<int>(legs_.size());
    const int gear = leg.gear;
    const float along = vehicle.signedSpeed() * static_cast<float>(gear);  // km/h in the leg's direction
    const Trailer trailer = FindTrailer();
    const bool backingTrailer = gear < 0 && trailer.body;
    // The point the leg is the path of: the trailer's axle when backing a trailer, else the rear axle.
    glm::vec3 ref = backingTrailer ? trailer.body->TransformPoint(trailer.axle)
                                   : vehicle.transform().TransformPoint(glm::vec3(0, 0, RearAxleZ(vehicle)));
    ref.y = 0;
    if (!leg.started) {
        // A leg starts where its point is now (backing a trailer, that is well behind the tractor).
        if (backingTrailer) leg.points.front() = ref;
        // The start is moved once per leg. Moving it on each frame would keep the trailer at the
        // beginning of its path.
        leg.started = true;
    }

    // Where the reference point is along the leg.
    float travelled = 0, total = 0, t = 0;
    for (size_t i = 0; i + 1 < leg.points.size(); ++i) total += FlatLength(leg.points[i + 1] - leg.points[i]);
    for (;;) {
        const glm::vec3 a = leg.points[segment_], b = leg.points[segment_ + 1];
        const glm::vec3 ab = b - a;
        const float len2 = ab.x * ab.x + ab.z * ab.z;
        // Share of the segment covered, by projection on the ground: 12 m along a 10 m segment
        // gives 1.2, and the next segment is tried. Segments are taken in order and not gone back
        // to, rather than by a search for the nearest point, which could jump ahead where the
        // route passes close to itself.
        t = len2 > 0 ? ((ref.x - a.x) * ab.x + (ref.z - a.z) * ab.z) / len2 : 1.0f;
        if (t > 1.0f && segment_ + 2 < leg.points.size()) {
            ++segment_;
            continue;
        }
        break;
    }
    for (size_t i = 0; i < segment_; ++i) travelled += FlatLength(leg.points[i + 1] - leg.points[i]);
    const float segLen = FlatLength(leg.points[segment_ + 1] - leg.points[segment_]);
    // A vehicle still short of the first point counts as having covered nothing.
    travelled += std::max(t, 0.0f) * segLen;
    const bool lastSegment = segment_ + 2 == leg.points.size();
    float remain = total - travelled;
    // Goes negative beyond the last point: t = 1.25 on a 4 m segment gives -1, which the speed
    // planning below takes as arrived.
    if (lastSegment && t > 1.0f) remain = -(t - 1.0f) * segLen;

    const float command = Steer(vehicle, leg, travelled, trailer, backingTrailer);
    // The command is a share of full lock, so 0.5 turns the wheel to half its maximum. It is sent
    // before the gear check, so the wheels already turn for the new leg while the vehicle brakes
    // and shifts.
    finger_.TurnTowards(wheel, command * wheel.steeringWheelMaximumsteerAngle);

    // Gear: stop first, then shift with the selector.
    const double now = world().time().time;
    // A new leg in the other gear lands here first. The brake is held through the whole change,
    // and the selector is asked only below kStopped with no change under way.
    if (vehicle.direction() != gear || vehicle.changingGear) {
        PlayerInput::SetThrottle(0);
        PlayerInput::SetBrake(1);
        if (vehicle.speed() < kStopped && !vehicle.changingGear && vehicle.direction() != gear) Shift(gear);
        return;
    }

    // Speed: cruise, slowing so as to stop at the end of the leg.
    const float cruise = gear > 0 ? cruise_ : reverse_;
    const float stopIn = std::max(remain - kLegEnd, 0.0f);
    // Highest speed from which the planned braking still stops in time, v = sqrt(2 * a * d),
    // turned into km/h: 2.35 m to go leaves 2 m for stopping, so 2 m/s or 7.2 km/h.
    float target = std::min(cruise, std::sqrt(2.0f * kBraking * stopIn) * 3.6f);
    // Near the end the formula drops towards zero: at 0.4 m it gives about 1.1 km/h. The floor of
    // kCreep keeps the vehicle rolling until it is within kLegEnd.
    if (remain > kLegEnd)
        target = std::max(target, kCreep);
    else
        target = 0;

    if (target <= 0) {
        PlayerInput::SetThrottle(0);
        PlayerInput::SetBrake(1);
        if (vehicle.speed() < kStopped) {
            if (stoppedSince_ < 0) stoppedSince_ = now;
            if (!lastLeg) {
                ++leg_;
                // Has to be reset together with leg_, since it indexes that leg's points; an old
                // value could lie beyond the end of a shorter leg.
                segment_ = 0;
                stoppedSince_ = -1;
            } else {
                // Update goes on calling Drive while Parked, so the brake stays down until the run
                // ends or the time limit passes.
                phase_ = Phase::Parked;
            }
        }
        return;
    }
    stoppedSince_ = -1;
    // Pushing against something that does not give: the leg ends here.
    if (vehicle.speed() < kStopped && vehicle.throttleInput > 0.2f) {
        // The timer starts on the first blocked frame and is cleared below as soon as the vehicle
        // moves or the throttle drops, so the 1.5 seconds have to be unbroken. The last leg does
        // not end this way and keeps pushing.
        if (blockedSince_ < 0) blockedSince_ = now;
        if (now - blockedSince_ > 1.5 && !lastLeg) {
            ++leg_;
            segment_ = 0;
            blockedSince_ = -1;
            return;
        }
    } else {
        blockedSince_ = -1;
    }
    const float error = target - along;
    // The base of 0.25 keeps some drive when the speed is right; 4 km/h too slow gives 0.73. It
    // reaches zero at about 2.1 km/h too fast.
    PlayerInput::SetThrottle(std::clamp(0.25f + 0.12f * error, 0.0f, 1.0f));
    // Begins at 2 km/h too fast, about where the throttle runs out, so the two pedals do not work
    // against each other; 5 km/h too fast gives 0.36.
    PlayerInput::SetBrake(error < -2.0f ? std::clamp(-0.12f * (error + 2.0f), 0.0f, 1.0f) : 0.0f);
}

// Returns the steering as a share of the present lock, from -1 to 1 with right positive. Both
// branches aim at a point ahead on the leg and take the arc that leads to it, of curvature 2 *
// sideways offset / distance squared.
float AutoplayDriver::Steer(VehicleController& vehicle, const Leg& leg, float travelled, const Trailer& trailer,
                            bool backingTrailer) {
    const float rearZ = RearAxleZ(vehicle);
    engine::Transform& body = vehicle.transform();
    // The lock shrinks as speed rises: with 40 degrees, 10 at high speed and that speed at 100
    // km/h, it is 25 at 50. Dividing by it at the end makes the same road wheel angle need more
    // wheel at speed.
    float lock = vehicle.steerAngle;
    if (vehicle.highspeedsteerAngleAtspeed > 0)
        lock = glm::mix(vehicle.steerAngle, vehicle.highspeedsteerAngle,
                        std::clamp(vehicle.speed() / vehicle.highspeedsteerAngleAtspeed, 0.0f, 1.0f));
    // A vehicle that cannot steer would otherwise lead to a division by zero.
    if (lock <= 0) return 0;
    float wheelAngle = 0;  // degrees of the centre wheel, positive right

    if (backingTrailer && !trailer.steeredByHand) {
        // Pure pursuit for the trailer's axle, looking the way it moves (its back), then the hitch to get there.
        const engine::Transform& t = *trailer.body;
        const glm::vec3 axle = t.TransformPoint(trailer.axle);
        const glm::vec3 d = PointAlong(leg.points, travelled + kTrailerLookahead) - axle;
        const glm::vec3 right = t.right();
        // Negated because the trailer moves backwards, so its own left is the right of its motion.
        // A point 1 m to its left and 7 m behind gives 2 * 1 / 50 = 0.04, a circle of 25 m radius.
        const float lateral = -(d.x * right.x + d.z * right.z);  // to the right of the way it moves
        const float curvature = 2.0f * lateral / std::max(d.x * d.x + d.z * d.z, 1.0f);
        HitchSteering hitch;
        hitch.tractorWheelbase = std::max(vehicle.wheelbase(), 1.0f);
        // Measured forward from the rear axle, so a hitch behind that axle is negative: hitch at
        // -2.5 and axle at -2 give -0.5.
        hitch.hitchAhead = body.InverseTransformPoint(t.TransformPoint(trailer.hitch)).z - rearZ;
        hitch.trailerLength = std::max(std::abs(trailer.hitch.z - trailer.axle.z), 1.0f);
        const float angle = WrapAngle(Yaw(body.forward()) - Yaw(t.forward()));
        // Works in two stages: the wanted curvature sets a hitch angle, and that together with the
        // present angle sets the steering.
        wheelAngle = glm::degrees(hitch.SteerFor(angle, hitch.HitchFor(curvature)));
    } else {
        // Pure pursuit about the rear axle (the same rule holds in reverse). A trailer swung by hand rides
        // along like a long rigid body: the tractor aims at the path beyond the trailer.
        const float lookahead = backingTrailer ? kHandSteeredLookahead : leg.gear > 0 ? kLookahead : kReverseLookahead;
        const glm::vec3 aim = PointAlong(leg.points, travelled + lookahead);
        glm::vec3 local;
        if (backingTrailer) {
            // Aimed from the trailer's axle, the point that leads while reversing.
            local = body.InverseTransformDirection(aim - trailer.body->TransformPoint(trailer.axle));
        } else {
            local = body.InverseTransformPoint(aim);
            // Moves the origin to the rear axle, which the arc is reckoned from: with the axle at
            // -2, an aim point at z = 4 is 6 m ahead.
            local.z -= rearZ;
        }
        // The floor keeps the curvature bounded when the aim point comes very near.
        const float d2 = std::max(local.x * local.x + local.z * local.z, 1.0f);
        const float curvature = 2.0f * local.x / d2;
        // Angle that drives the arc with this wheelbase: 1 m to the side and 6 m ahead give a
        // curvature of 2 / 37, and a 4 m wheelbase then needs about 12 degrees, or 0.3 of a 40
        // degree lock.
        wheelAngle = glm::degrees(std::atan(curvature * std::max(vehicle.wheelbase(), 1.0f)));
    }
    return std::clamp(wheelAngle / lock, -1.0f, 1.0f);
}

void AutoplayDriver::EndRun(TruckEvents& truck) {
    (void)truck;
    result_.seconds = static_cast<float>(world().time().time - levelStart_);
    // A win is assumed and then taken back by the first failure found, in the order fall, time,
    // lives. With collect off this is the verdict that is reported; otherwise the result screen
    // shown sets it again.
    result_.won = true;
    if (PlayerReferences* refs = PlayerReferences::instance.get()) {
        if (refs->failed)
            result_.won = false, result_.failState = LevelFailState::FellOffMap;
        else if (refs->timeOut)
            result_.won = false, result_.failState = LevelFailState::NoTime;
        else if (refs->IsDead())
            result_.won = false, result_.failState = LevelFailState::NoLives;
    }
    ReleaseControls();
    phase_ = Phase::RunEnded;
}

void AutoplayDriver::ReleaseControls() {
    if (UISteeringWheel* wheel = FindWheel(world())) finger_.Release(*wheel);
    PlayerInput::SetThrottle(0);
    PlayerInput::SetBrake(0);
}

bool AutoplayDriver::HoldPaused() {
    // Once the menu is up this answers on each later frame, so the button is not tapped a second
    // time.
    if (UIPauseScreen::IsPaused()) return true;
    const UiHud* hud = UiHud::instance.get();
    engine::ui::CanvasGroup* group = hud ? hud->pauseButton.get() : nullptr;
    engine::ui::Button* button = group ? group->gameObject().GetComponentInChildren<engine::ui::Button>() : nullptr;
    // The button takes taps once it has come in with the lives (the wheel touched); until then, drive on.
    if (!button || !Tap(*button)) return false;
    // Lets go after the tap has landed, so neither finger nor pedals stay held behind the menu.
    ReleaseControls();
    return true;
}

void AutoplayDriver::Report() {
    // Both are set before the listeners run, so they see a finished driver and the result screens
    // are not worked again for this attempt.
    reported_ = true;
    phase_ = Phase::Done;
    onLevelFinished.Raise(result_);
}

void AutoplayDriver::HandleResultScreens() {
    if (reported_) return;
    if (!collect) {
        Report();
        return;
    }
    const double now = world().time().time;
    // Starts the screen's time limit on the first frame here and not in EndRun.
    if (resultSince_ < 0) resultSince_ = now;
    if (triedRevive_ && !RunEnded()) {
        // The revive was granted: the same run goes on.
        ++result_.revives;
        // Gives a later result screen its full time again. triedRevive_ stays set, so a second
        // fail goes to retry, and leg_ and segment_ are kept, so the route resumes where it was
        // left.
        resultSince_ = -1;
        phase_ = Phase::WaitingForControl;
        return;
    }
    if (now - resultSince_ > resultScreenTimeout) {
        engine::Log::Warning("autoplay: level {}: the result screen took no tap for {} s", result_.level,
                             resultScreenTimeout);
        result_.stuck = true;
        // Reported before the restart, so the listeners get this attempt's result before a new
        // level can replace it.
        Report();
        if (UIManager* ui = UIManager::instance.get()) ui->Restart();
        return;
    }
    HandleLevelComplete();
    if (!reported_) HandleFail();
}

void AutoplayDriver::HandleLevelComplete() {
    UILevelComplete* screen = UILevelComplete::instance.get();
    if (!screen) return;
    // Covers a reward taken after the advert, where no further tap of the driver would report it.
    if (screen->collected()) {
        result_.won = true;
        Report();
        return;
    }
    if (!screen->isVisible() || screen->advertPending()) return;
    result_.won = true;
    // Marked as tried only when the tap lands. If it does not, the plain button below is tried on
    // the same frame; after an advert that brought no reward, that button is what remains.
    if (watchRewarded && !triedRewarded_ && screen->RVButton && Tap(*screen->RVButton)) {
        triedRewarded_ = true;
        return;
    }
    engine::ui::Button* skip = screen->Skip_Button ? screen->Skip_Button->GetComponent<engine::ui::Button>() : nullptr;
    if (skip && Tap(*skip)) Report();
}

void AutoplayDriver::HandleFail() {
    UIFailScreen* screen = UIFailScreen::instance.get();
    if (!screen || !screen->isVisible() || screen->advertPending()) return;
    // A screen on its way out can still be visible; its buttons are left alone, so a retry or
    // revive is not asked for again.
    if (screen->screenState() == UIBaseScreen::ScreenState::Hiding) return;
    result_.won = false;
    // The screen's own reason replaces the one EndRun worked out.
    result_.failState = screen->lastState();
    engine::ui::Button* reviveButton = screen->RVButton.get();
    if (revive && !triedRevive_ && reviveButton && reviveButton->gameObject().activeInHierarchy() &&
        Tap(*reviveButton)) {
        triedRevive_ = true;
        return;
    }
    if (screen->retryButton && Tap(*screen->retryButton)) Report();
}

namespace {
// The button on the object of that name under a screen's panel, when it is showing and settled.
engine::ui::Button* ShownButton(UIBaseScreen* screen, std::string_view name) {
    // A screen still moving in or out yields no button, so callers simply ask again on the next
    // frame. The names are compared with those of the objects in the scene, so renaming a button
    // there stops the driver on that screen.
    if (!screen || screen->screenState() != UIBaseScreen::ScreenState::Shown) return nullptr;
    engine::GameObject* root = screen->panel ? screen->panel.get() : &screen->gameObject();
    for (engine::ui::Button* button : root->GetComponentsInChildren<engine::ui::Button>())
        if (button->gameObject().name() == name) return button;
    return nullptr;
}
}  // namespace

// At most one tap goes out per frame, and the result of Tap is ignored: a button that did not take
// it is found again on the next frame.
void AutoplayDriver::HandleInterludes() {
    if (engine::ui::Button* later = ShownButton(UIRatingScreen::instance.get(), "Later")) {
        Tap(*later);
        return;
    }
    if (engine::ui::Button* claim = ShownButton(UIGiftScreen::instance.get(), "Claim")) {
        Tap(*claim);
        return;
    }
    if (UISilhouetteScreen* unlocks = UISilhouetteScreen::instance.get(); unlocks && unlocks->metersDone()) {
        if (engine::ui::Button* leave = ShownButton(unlocks, "Continue")) {
            Tap(*leave);
            return;
        }
    }
    if (engine::ui::Button* next = ShownButton(UINewWorldUnlock::instance.get(), "Next")) Tap(*next);
}

// Nothing is sent unless the button could really be hit, so true means that both events went out,
// not what the button did with them.
bool AutoplayDriver::Tap(engine::ui::Button& button) {
    if (!button.IsInteractable()) return false;
    engine::ui::RectTransform* rect = button.GetComponent<engine::ui::RectTransform>();
    if (!rect) return false;
    engine::ui::UISystem& ui = engine::ui::UISystem::Of(world());
    // Comes before the bounds are read and the hit test made, so that both work on the refreshed
    // layout.
    ui.Refresh();
    const glm::vec2 point = rect->ScreenBounds().center();
    engine::GameObject* hit = ui.Raycast(point);
    // A label or icon inside the button may be what is hit, so anything below it counts; a popup
    // lying over it does not.
    if (!hit || !hit->transform().IsChildOf(button.transform())) return false;
    // Press and release use the same pointer and point, so they form one tap without a drag.
    ui.ProcessPointerEvent({engine::PointerEvent::Type::Down, kTapPointer, point});
    ui.ProcessPointerEvent({engine::PointerEvent::Type::Up, kTapPointer, point});
    return true;
}

}  // namespace game
