#pragma once
// A particle emitter simulated on the CPU each frame, so a renderer only has
// to draw what particles() holds. Emission: a rate per second while playing
// and bursts at set times of each cycle; a cycle lasts `duration` seconds and
// repeats when looping. Stop() ends emission and lets live particles finish;
// Clear() removes them. Play() and Stop() reach child systems too.
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/ContentFields.h"
#include "engine/core/Random.h"

namespace engine {

enum class ParticleShape { Point, Sphere, Hemisphere, Cone, Box };
constexpr auto EnumEntries(ParticleShape) {
    using P = std::pair<const char*, ParticleShape>;
    return std::array{P{"Point", ParticleShape::Point}, P{"Sphere", ParticleShape::Sphere},
                      P{"Hemisphere", ParticleShape::Hemisphere}, P{"Cone", ParticleShape::Cone},
                      P{"Box", ParticleShape::Box}};
}
enum class SimulationSpace { Local, World };
constexpr auto EnumEntries(SimulationSpace) {
    return std::array{std::pair{"Local", SimulationSpace::Local}, std::pair{"World", SimulationSpace::World}};
}

struct ParticleBurst {
    float time = 0;  // seconds into the cycle
    int count = 10;
};

struct Particle {
    glm::vec3 position{0};  // in the simulation space
    glm::vec3 velocity{0};
    glm::vec4 startColor{1};
    float startSize = 1;
    float rotation = 0;  // degrees around the view axis
    float age = 0;
    float lifetime = 1;
};

// What a renderer draws for one particle, in world space.
struct ParticleDrawItem {
    glm::vec3 position;
    glm::vec4 color;
    float size;
    float rotation;
};

class ParticleSystem : public Component {
public:
    // ---- authored fields
    float duration = 5;
    bool looping = true;
    bool playOnAwake = true;
    glm::vec2 startLifetime{5, 5};  // random in [x, y]
    glm::vec2 startSpeed{5, 5};
    glm::vec2 startSize{1, 1};
    glm::vec2 startRotation{0, 0};  // degrees
    glm::vec4 startColor{1};
    bool colorOverLifetime = false;  // fade from startColor to endColor
    glm::vec4 endColor{1, 1, 1, 0};
    float endSizeMultiplier = 1;
    float gravityModifier = 0;
    float rateOverTime = 10;
    std::vector<ParticleBurst> bursts;
    int maxParticles = 1000;
    ParticleShape shape = ParticleShape::Cone;
    float radius = 1;
    float angle = 25;  // cone half-angle, degrees
    glm::vec3 boxSize{1};
    SimulationSpace simulationSpace = SimulationSpace::Local;
    AssetName material;
    int seed = 0;  // 0 = from the object's id

    // ---- control
    void Play(bool withChildren = true);
    void Stop(bool withChildren = true, bool clear = false);
    void Clear(bool withChildren = true);
    void Emit(int count);
    bool isPlaying() const { return playing_; }
    bool isEmitting() const { return playing_ && emitting_; }
    bool IsAlive() const { return playing_ || !particles_.empty(); }
    size_t particleCount() const { return particles_.size(); }
    const std::vector<Particle>& particles() const { return particles_; }
    float cycleTime() const { return cycleTime_; }

    // Advances the simulation (Update calls this with the frame time; in a world that is not
    // presented, Update keeps only the emission cycle and makes no particles).
    void Simulate(float dt);
    // Live particles in world space with their current colour and size.
    std::vector<ParticleDrawItem> DrawItems() const;

    void Awake() override;
    void Update() override;

private:
    void Spawn();
    glm::vec4 ColorOf(const Particle& p) const;

    std::vector<Particle> particles_;
    Random random_;
    bool playing_ = false;
    bool emitting_ = false;
    float cycleTime_ = 0;
    float emitCarry_ = 0;
    size_t nextBurst_ = 0;
    bool unseen_ = false;  // this frame's Update runs in a world nothing presents
};

}  // namespace engine
