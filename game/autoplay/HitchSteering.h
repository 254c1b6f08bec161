#pragma once
// Backing a trailer along a path, on the kinematic model of a tractor
// (bicycle, wheelbase L1) towing a trailer hinged `hitchAhead` in front of the
// tractor's rear axle, with its axle `trailerLength` behind the hitch.
//
// Reversing, the hitch angle runs away by itself, so the driver steers on it:
// the path gives the turn the trailer should make (pure pursuit about the
// trailer's axle, looking the way it moves), that turn a hitch angle, and the
// tractor's steering holds the hitch there. Angles are yaws in radians,
// positive turning right (+Z towards +X); the hitch angle is the tractor's yaw
// minus the trailer's.
namespace game {

struct HitchSteering {
    float tractorWheelbase = 3.6f;
    float hitchAhead = 0.2f;
    float trailerLength = 6.6f;
    float gain = 1.2f;      // per radian of hitch error, per metre travelled
    float maxHitch = 0.6f;  // radians the driver will bend the hitch to

    // The hitch angle at which a reversing trailer turns with `curvature`
    // (1/m, positive bending right in the direction it moves).
    float HitchFor(float curvature) const;
    // The tractor's centre-wheel angle (radians, positive right) that moves the
    // hitch from `hitch` towards `desiredHitch` while reversing.
    float SteerFor(float hitch, float desiredHitch) const;
};

}  // namespace game
