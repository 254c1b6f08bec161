/*
 * Runs a particle emitter on a timed cycle. Play resets the cycle, and each Update passes the
 * frame time to Simulate, which ages and moves the live particles, removes the expired ones, then
 * spawns from bursts and the steady rate. playing_ and emitting_ are separate: emission can end
 * while old particles live on, and playing_ drops once both are gone. Particles stay in the
 * simulation space until DrawItems turns them into world positions, colours and sizes.
 */
#include "engine/fx/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace engine {
namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kGravity = -9.81f;

// Accepts the two ends in either order. Equal ends return at once without drawing a random number,
// so a fixed value does not shift the random sequence.
float RangeOf(Random& r, glm::vec2 range) {
    return range.x == range.y ? range.x : r.Range(std::min(range.x, range.y), std::max(range.x, range.y));
}

// Picks a direction evenly over the unit sphere: equal slices of z cover equal areas, so a uniform
// z and a uniform angle are enough. For z = 0.6 the circle at that height has radius 0.8. The max
// keeps rounding from putting a negative number under the root.
glm::vec3 RandomDirection(Random& r) {
    const float z = r.Range(-1.0f, 1.0f);
    const float a = r.Range(0.0f, 2 * kPi);
    const float s = std::sqrt(std::max(0.0f, 1 - z * z));
    return {s * std::cos(a), s * std::sin(a), z};
}

template <class F>
void ForSelfAndChildren(ParticleSystem& self, bool withChildren, F&& f) {
    if (!withChildren) {
        f(self);
        return;
    }
    for (ParticleSystem* ps : self.gameObject().GetComponentsInChildren<ParticleSystem>(true)) f(*ps);
}

// The && runs the burst registration first, ahead of the component whose bursts field uses that
// struct.
const bool registered = RegisterStruct<ParticleBurst>("ParticleBurst")
                            .Field("time", &ParticleBurst::time)
                            .Field("count", &ParticleBurst::count)
                            .Done() &&
                        RegisterComponent<ParticleSystem>("ParticleSystem")
                            .Field("duration", &ParticleSystem::duration)
                            .Field("looping", &ParticleSystem::looping)
                            .Field("playOnAwake", &ParticleSystem::playOnAwake)
                            .Field("startLifetime", &ParticleSystem::startLifetime)
                            .Field("startSpeed", &ParticleSystem::startSpeed)
                            .Field("startSize", &ParticleSystem::startSize)
                            .Field("startRotation", &ParticleSystem::startRotation)
                            .Field("startColor", &ParticleSystem::startColor)
                            .Field("colorOverLifetime", &ParticleSystem::colorOverLifetime)
                            .Field("endColor", &ParticleSystem::endColor)
                            .Field("endSizeMultiplier", &ParticleSystem::endSizeMultiplier)
                            .Field("gravityModifier", &ParticleSystem::gravityModifier)
                            .Field("rateOverTime", &ParticleSystem::rateOverTime)
                            .Field("bursts", &ParticleSystem::bursts)
                            .Field("maxParticles", &ParticleSystem::maxParticles)
                            .Field("shape", &ParticleSystem::shape)
                            .Field("radius", &ParticleSystem::radius)
                            .Field("angle", &ParticleSystem::angle)
                            .Field("boxSize", &ParticleSystem::boxSize)
                            .Field("simulationSpace", &ParticleSystem::simulationSpace)
                            .Field("material", &ParticleSystem::material)
                            .Field("seed", &ParticleSystem::seed)
                            .Done();

}  // namespace

void ParticleSystem::Awake() {
    // A nonzero seed gives the same random sequence on every run; zero falls back to the instance
    // id, so systems differ from each other.
    random_.Seed(seed != 0 ? static_cast<std::uint64_t>(seed) : instanceId());
    // Starts this system alone, since each child has its own playOnAwake to follow in its own
    // Awake.
    if (playOnAwake) Play(false);
}

void ParticleSystem::Update() {
    // Nothing shows a world that is not presented: its particles keep their cycle (bursts, the end of
    // a one-shot) but none is made or moved.
    unseen_ = !world().presented();
    Simulate(Time::deltaTime());
    unseen_ = false;
}

void ParticleSystem::Play(bool withChildren) {
    ForSelfAndChildren(*this, withChildren, [](ParticleSystem& ps) {
        // A stopped system whose last particles are still alive has emitting_ false, so it gets
        // past this test and begins a new cycle with those particles kept.
        if (ps.playing_ && ps.emitting_) return;  // already playing: keep the cycle going
        ps.playing_ = ps.emitting_ = true;
        // Simulate walks the bursts once per cycle and stops at the first one not yet due, so they
        // must be in ascending time. The stable sort keeps the authored order of bursts with equal
        // times.
        std::stable_sort(ps.bursts.begin(), ps.bursts.end(),
                         [](const ParticleBurst& a, const ParticleBurst& b) { return a.time < b.time; });
        ps.cycleTime_ = 0;
        ps.emitCarry_ = 0;
        ps.nextBurst_ = 0;
    });
}

void ParticleSystem::Stop(bool withChildren, bool clear) {
    ForSelfAndChildren(*this, withChildren, [clear](ParticleSystem& ps) {
        ps.emitting_ = false;
        if (clear) ps.particles_.clear();
        // With live particles left, playing_ stays true until Simulate removes the last of them.
        if (ps.particles_.empty()) ps.playing_ = false;
    });
}

void ParticleSystem::Clear(bool withChildren) {
    ForSelfAndChildren(*this, withChildren, [](ParticleSystem& ps) {
        ps.particles_.clear();
        // An emitting system keeps playing and carries on from the same point in its cycle.
        if (!ps.emitting_) ps.playing_ = false;
    });
}

void ParticleSystem::Emit(int count) {
    // Bursts and the steady rate both come through here, so this one test stops them all while
    // their counters still advance.
    if (unseen_) return;
    for (int i = 0; i < count; ++i) Spawn();
}

void ParticleSystem::Spawn() {
    // At the limit a new particle is dropped rather than replacing an old one; a negative limit
    // counts as zero.
    if (static_cast<int>(particles_.size()) >= std::max(0, maxParticles)) return;
    Particle p;
    glm::vec3 pos(0), dir(0, 0, 1);
    switch (shape) {
        case ParticleShape::Point:
            dir = RandomDirection(random_);
            break;
        case ParticleShape::Sphere:
            dir = RandomDirection(random_);
            // The cube root spreads positions evenly through the volume. A draw of 0.125 lands at
            // half the radius, which encloses one eighth of the sphere; without the root,
            // particles would crowd the centre.
            pos = dir * radius * std::cbrt(random_.Value01());
            break;
        case ParticleShape::Hemisphere:
            dir = RandomDirection(random_);
            // Folds the lower half onto the upper, so directions stay even over the half facing
            // +z.
            dir.z = std::abs(dir.z);
            pos = dir * radius * std::cbrt(random_.Value01());
            break;
        case ParticleShape::Cone: {
            const float a = random_.Range(0.0f, 2 * kPi);
            // The square root does for a disc what the cube root does for a ball: a draw of 0.25
            // lands at half the radius, which holds a quarter of the area.
            const float rr = radius * std::sqrt(random_.Value01());
            pos = {rr * std::cos(a), rr * std::sin(a), 0};
            // The tilt grows with distance from the axis: at angle 25, a particle halfway out
            // leans 12.5 degrees and one at the rim the full 25. With no radius there is no
            // distance to measure, so the tilt is random and the division by zero is avoided.
            const float tilt = glm::radians(angle) * (radius > 0 ? rr / radius : random_.Value01());
            dir = {std::sin(tilt) * std::cos(a), std::sin(tilt) * std::sin(a), std::cos(tilt)};
            break;
        }
        case ParticleShape::Box:
            // Positions fill a box centred on the origin; dir keeps its initial +z.
            pos = {random_.Range(-0.5f, 0.5f) * boxSize.x, random_.Range(-0.5f, 0.5f) * boxSize.y,
                   random_.Range(-0.5f, 0.5f) * boxSize.z};
            break;
    }
    p.velocity = dir * RangeOf(random_, startSpeed);
    p.position = pos;
    // Converted once at birth, so later movement of the object leaves these particles where they
    // are.
    if (simulationSpace == SimulationSpace::World) {
        const Transform& t = transform();
        p.position = t.TransformPoint(pos);
        p.velocity = t.TransformDirection(p.velocity);
    }
    // The floor keeps the age / lifetime divisions in ColorOf and DrawItems away from zero.
    p.lifetime = std::max(0.001f, RangeOf(random_, startLifetime));
    p.startSize = RangeOf(random_, startSize);
    p.rotation = RangeOf(random_, startRotation);
    p.startColor = startColor;
    particles_.push_back(p);
}

void ParticleSystem::Simulate(float dt) {
    // Written as a negated comparison so that NaN is turned away along with zero and negative
    // times.
    if (!(dt > 0)) return;
    // Age and move the live particles first, so new ones start at their origin.
    const glm::vec3 worldGravity = glm::vec3(0, kGravity * gravityModifier, 0);
    // Local particles fall along world down as seen from the system: one transform walk per frame, not per particle.
    const glm::vec3 gravity = simulationSpace == SimulationSpace::World || particles_.empty()
                                  ? worldGravity
                                  : transform().InverseTransformDirection(worldGravity);
    // Dropping the live particles lets a one-shot in an unseen world finish as soon as its
    // emission ends.
    if (unseen_) particles_.clear();
    for (Particle& p : particles_) {
        p.age += dt;
        // Velocity is updated before position, so gravity already affects the movement of this
        // same step.
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
    }
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });

    if (playing_ && emitting_) {
        float remaining = dt;
        // A zero duration would make every step zero long and the loop below would never end.
        const float cycle = std::max(0.001f, duration);
        while (remaining > 0 && emitting_) {
            // Cuts the frame at the cycle's end. With 0.1 s left in the cycle and a 0.3 s frame,
            // the first pass takes 0.1 and the next takes 0.2 in the new cycle.
            const float step = std::min(remaining, cycle - cycleTime_);
            const float to = cycleTime_ + step;
            for (; nextBurst_ < bursts.size(); ++nextBurst_) {
                const ParticleBurst& b = bursts[nextBurst_];
                // A burst fires in the step that passes its time. The step that reaches the
                // cycle's end fires all that remain, so with a duration of 5 a burst set at 5 or 7
                // still goes off, at the end.
                if (b.time >= to && to < cycle) break;
                Emit(b.count);
            }
            // The fraction of a particle carries over between steps. At rate 10 and 0.016 s frames
            // each step adds 0.16; the seventh reaches 1.12, emits one and keeps 0.12.
            emitCarry_ += std::max(0.0f, rateOverTime) * step;
            const int n = static_cast<int>(emitCarry_);
            emitCarry_ -= static_cast<float>(n);
            Emit(n);
            cycleTime_ = to;
            remaining -= step;
            if (cycleTime_ >= cycle) {
                if (looping) {
                    cycleTime_ = 0;
                    nextBurst_ = 0;
                } else {
                    emitting_ = false;
                }
            }
        }
    }
    // Covers both a one-shot that ran out and a stopped system whose last particle has just
    // expired.
    if (!emitting_ && particles_.empty()) playing_ = false;
}

glm::vec4 ParticleSystem::ColorOf(const Particle& p) const {
    if (!colorOverLifetime) return p.startColor;
    const float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
    return p.startColor + (endColor - p.startColor) * t;
}

std::vector<ParticleDrawItem> ParticleSystem::DrawItems() const {
    std::vector<ParticleDrawItem> out;
    out.reserve(particles_.size());
    const Transform& t = transform();
    for (const Particle& p : particles_) {
        const float life = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
        // Local particles are transformed at draw time, which makes them follow the object.
        const glm::vec3 world = simulationSpace == SimulationSpace::World ? p.position : t.TransformPoint(p.position);
        // Size runs linearly to its end multiplier: with a multiplier of 0, a particle a quarter
        // through its life is drawn at 0.75 of its start size.
        out.push_back({world, ColorOf(p), p.startSize * (1 + (endSizeMultiplier - 1) * life), p.rotation});
    }
    return out;
}

}  // namespace engine
