// Headless autoplay of the game: how much faster than real time the six
// levels play, and what a physics step of level 4 costs (the whole frame's
// work per step while the level is played, the physics layer alone, and the
// whole attempt with its screens, saving and reload) next to a bare Bullet
// world holding the same bodies, casting its wheel rays with the same exact
// box test, and stepped the same number of times right after the game's run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include <btBulletDynamicsCommon.h>
#include <glm/gtc/quaternion.hpp>

#include <nlohmann/json.hpp>

#include "bench/game/GameBenchRun.h"
#include "bench/support/SlabRaycaster.h"
#include "engine/core/Content.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "game/vehicle/TruckEvents.h"

namespace {

using Clock = std::chrono::steady_clock;

double g_simPerReal = 0;
double g_level4GameUs = 0, g_level4LayerUs = 0, g_level4BareUs = 0, g_level4Ratio = 0, g_level4LayerRatio = 0;
double g_level4AttemptUs = 0, g_level4AttemptBareUs = 0, g_level4AttemptRatio = 0;
int g_won = 0;

// Timings on a shared machine wander; the median of several runs does not.
double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

void BM_AutoplaySixLevels(benchmark::State& state) {
    std::vector<double> speeds;
    for (auto _ : state) {
        bench_game::GameBenchRun run(0);
        const double sim0 = run.world().time().time;
        const auto t0 = Clock::now();
        run.PlayLevels(6);
        const double real = std::chrono::duration<double>(Clock::now() - t0).count();
        const double sim = run.world().time().time - sim0;
        state.SetIterationTime(real);
        speeds.push_back(sim / real);
        g_won = 0;
        for (const auto& r : run.results()) g_won += r.won;
        state.counters["simulated_s"] = sim;
        state.counters["levels_won"] = g_won;
    }
    g_simPerReal = Median(speeds);
    state.counters["sim_seconds_per_real_second"] = g_simPerReal;
}
BENCHMARK(BM_AutoplaySixLevels)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

struct StaticBox {
    glm::vec3 position, halfExtents;
    glm::quat rotation;
    bool trigger;
};

// The level's static boxes, as the engine holds them.
std::vector<StaticBox> StaticBoxes(engine::World& world) {
    std::vector<StaticBox> out;
    for (const auto& g : world.objects()) {
        if (g->isDestroying() || !g->activeInHierarchy()) continue;
        for (engine::BoxCollider* c : g->GetComponents<engine::BoxCollider>()) {
            if (!c->enabled() || c->attachedRigidbody()) continue;
            const engine::Transform& t = g->transform();
            const glm::vec3 scale = t.lossyScale();
            out.push_back({t.TransformPoint(c->center), 0.5f * glm::abs(c->size * scale), t.rotation(), c->isTrigger});
        }
    }
    return out;
}

// What the game's physics holds, to check the bare world against.
struct Census {
    int bodies = 0, colliders = 0, wheels = 0;
};
Census CensusOf(engine::World& world) {
    Census n;
    for (const auto& g : world.objects()) {
        if (g->isDestroying() || !g->activeInHierarchy()) continue;
        for (engine::Rigidbody* b : g->GetComponents<engine::Rigidbody>()) n.bodies += b->enabled();
        for (engine::Collider* c : g->GetComponents<engine::Collider>()) n.colliders += c->enabled();
        for (engine::WheelCollider* w : g->GetComponents<engine::WheelCollider>()) n.wheels += w->enabled();
    }
    return n;
}

// Bullet alone: the same statics, the truck as a box chassis on four ray-cast wheels, driven forward.
double BareSeconds(const std::vector<StaticBox>& boxes, std::uint64_t steps) {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher(&config);
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld dynamics(&dispatcher, &broadphase, &solver, &config);
    dynamics.setGravity(btVector3(0, -9.81f, 0));
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    auto add = [&](btCollisionShape* shape, float mass, const btTransform& pose) {
        btVector3 inertia(0, 0, 0);
        if (mass > 0) shape->calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
        info.m_startWorldTransform = pose;
        bodies.push_back(std::make_unique<btRigidBody>(info));
        dynamics.addRigidBody(bodies.back().get());
        return bodies.back().get();
    };
    for (const StaticBox& b : boxes) {
        shapes.push_back(std::make_unique<btBoxShape>(btVector3(b.halfExtents.x, b.halfExtents.y, b.halfExtents.z)));
        btRigidBody* body = add(shapes.back().get(), 0,
                                btTransform(btQuaternion(b.rotation.x, b.rotation.y, b.rotation.z, b.rotation.w),
                                            btVector3(b.position.x, b.position.y, b.position.z)));
        if (b.trigger) body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    }
    auto compound = std::make_unique<btCompoundShape>();
    shapes.push_back(std::make_unique<btBoxShape>(btVector3(1.2f, 0.85f, 3.25f)));
    compound->addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(0, 0.85f, 0)), shapes.back().get());
    btRigidBody* chassis = add(compound.get(), 6000, btTransform(btQuaternion(0, 1, 0, 0), btVector3(0, 0.6f, 0)));
    chassis->setActivationState(DISABLE_DEACTIVATION);
    bench_support::SlabRaycaster raycaster(dynamics, chassis);
    btRaycastVehicle::btVehicleTuning tuning;
    tuning.m_suspensionStiffness = 20;
    tuning.m_suspensionDamping = 2.3f;
    tuning.m_suspensionCompression = 4.4f;
    tuning.m_maxSuspensionForce = 1e6f;
    btRaycastVehicle vehicle(tuning, chassis, &raycaster);
    vehicle.setCoordinateSystem(0, 1, 2);
    dynamics.addAction(&vehicle);
    for (int i = 0; i < 4; ++i) {
        const bool front = i < 2;
        vehicle.addWheel(btVector3((i % 2) ? 1.0f : -1.0f, 0.2f, front ? 2.2f : -2.0f), btVector3(0, -1, 0),
                         btVector3(-1, 0, 0), 0.3f, 0.5f, tuning, front);
    }
    const float step = 0.02f;
    const auto t0 = Clock::now();
    for (std::uint64_t i = 0; i < steps; ++i) {
        for (int w = 0; w < 4; ++w) {
            vehicle.applyEngineForce(w >= 2 ? 2000.0f : 0.0f, w);
            if (w < 2) vehicle.setSteeringValue(0.05f, w);
        }
        dynamics.stepSimulation(step, 0, step);
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
    dynamics.removeAction(&vehicle);
    for (auto& b : bodies) dynamics.removeRigidBody(b.get());
    return seconds;
}

// Each iteration is one pair: the game's level, then the bare world for the same steps right after
// it, so both see the same machine load. A step of the game is timed while the level is played:
// from the moment the player has control to the run's end (the win). The whole attempt (the intro,
// the result screen, writing the progress and reloading the scene) is timed as well and printed
// beside it against the bare world stepped as often.
void BM_Level4SimulatedSecond(benchmark::State& state) {
    std::vector<double> gameUs, layerUs, bareUs, ratios, layerRatios, attemptUs, attemptBareUs, attemptRatios;
    for (auto _ : state) {
        bench_game::GameBenchRun run(3);
        run.Step();
        run.Step();  // the level and the truck are built on the first frames
        const std::vector<StaticBox> boxes = StaticBoxes(run.world());
        const Census census = CensusOf(run.world());
        state.counters["game_bodies"] = census.bodies;
        state.counters["game_colliders"] = census.colliders;
        state.counters["game_wheels"] = census.wheels;
        engine::PhysicsWorld& physics = engine::PhysicsWorld::Of(run.world());
        const std::uint64_t attemptSteps0 = physics.stepCount();
        const auto attempt0 = Clock::now();
        const double limit = run.world().time().time + 60;
        while (!game::TruckEvents::InPlay && run.world().time().time < limit) run.Step();
        const std::uint64_t steps0 = physics.stepCount();
        const double physics0 = run.physicsSeconds();
        const auto t0 = Clock::now();
        while (game::TruckEvents::InPlay && run.world().time().time < limit + 120) run.Step();
        const double game = std::chrono::duration<double>(Clock::now() - t0).count();
        const double layer = run.physicsSeconds() - physics0;
        const std::uint64_t steps = physics.stepCount() - steps0;
        run.PlayLevels(1);
        const double attempt = std::chrono::duration<double>(Clock::now() - attempt0).count();
        const std::uint64_t attemptSteps = physics.stepCount() - attemptSteps0;
        const double bare = BareSeconds(boxes, steps);
        const double attemptBare = BareSeconds(boxes, attemptSteps);
        state.SetIterationTime(game);
        const double n = static_cast<double>(steps);
        gameUs.push_back(game / n * 1e6);
        layerUs.push_back(layer / n * 1e6);
        bareUs.push_back(bare / n * 1e6);
        ratios.push_back(game / bare);
        layerRatios.push_back(layer / bare);
        attemptUs.push_back(attempt / static_cast<double>(attemptSteps) * 1e6);
        attemptBareUs.push_back(attemptBare / static_cast<double>(attemptSteps) * 1e6);
        attemptRatios.push_back(attempt / attemptBare);
        state.counters["static_boxes"] = static_cast<double>(boxes.size());
        state.counters["physics_steps"] = static_cast<double>(steps);
        state.counters["attempt_steps"] = static_cast<double>(attemptSteps);
    }
    g_level4GameUs = Median(gameUs);
    g_level4LayerUs = Median(layerUs);
    g_level4BareUs = Median(bareUs);
    g_level4Ratio = Median(ratios);
    g_level4LayerRatio = Median(layerRatios);
    g_level4AttemptUs = Median(attemptUs);
    g_level4AttemptBareUs = Median(attemptBareUs);
    g_level4AttemptRatio = Median(attemptRatios);
    state.counters["game_us_per_step"] = g_level4GameUs;
    state.counters["physics_us_per_step"] = g_level4LayerUs;
    state.counters["bare_bullet_us_per_step"] = g_level4BareUs;
    state.counters["ratio"] = g_level4Ratio;
}
BENCHMARK(BM_Level4SimulatedSecond)->UseManualTime()->Iterations(7)->Unit(benchmark::kMillisecond);

// A level reload as the game does it after a win or a retry: the game scene destroyed and built
// again (objects, components, the level template and the truck), measured as the frame that does
// it. The anchor is what no loader can skip: reading and parsing the same JSON files.
double g_reloadMs = 0, g_parseMs = 0, g_reloadRatio = 0;

double ParseSceneFilesMs() {
    const auto t0 = Clock::now();
    for (const char* file : {"scenes/game.json", "templates/levels/level4.json", "templates/vehicles/truck.json"}) {
        const auto text = engine::Content::ReadText(file);
        if (!text) continue;
        const auto json = nlohmann::json::parse(*text, nullptr, false);
        benchmark::DoNotOptimize(json.size());
    }
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

void BM_Level4Reload(benchmark::State& state) {
    bench_game::GameBenchRun run(3);
    for (int i = 0; i < 5; ++i) run.Step();
    std::vector<double> reload, parse, ratios;
    for (auto _ : state) {
        run.world().LoadScene(std::string(game::GameHost::kGameScene));
        const auto t0 = Clock::now();
        run.Step();  // the load runs at the end of this frame
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        const double anchor = ParseSceneFilesMs();
        state.SetIterationTime(ms / 1000);
        reload.push_back(ms);
        parse.push_back(anchor);
        ratios.push_back(ms / anchor);
        for (int i = 0; i < 3; ++i) run.Step();
    }
    g_reloadMs = Median(reload);
    g_parseMs = Median(parse);
    g_reloadRatio = Median(ratios);
    state.counters["objects"] = static_cast<double>(run.world().objects().size());
}
BENCHMARK(BM_Level4Reload)->UseManualTime()->Iterations(21)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Each line: ours | the anchor from the same run | ours / anchor.
    std::printf("autoplay_six_levels_speed: %.0f x real time | real time 1 x | %.0f x (%d of 6 won)\n", g_simPerReal,
                g_simPerReal, g_won);
    std::printf("level4_step: %.2f us | bare Bullet %.2f us | %.2f x\n", g_level4GameUs, g_level4BareUs, g_level4Ratio);
    std::printf("level4_physics_layer_step: %.2f us | bare Bullet %.2f us | %.2f x\n", g_level4LayerUs, g_level4BareUs,
                g_level4LayerRatio);
    std::printf("level4_attempt_step: %.2f us | bare Bullet %.2f us | %.2f x (intro, result screen, saving, reload)\n",
                g_level4AttemptUs, g_level4AttemptBareUs, g_level4AttemptRatio);
    std::printf("level4_scene_reload: %.2f ms | parsing its JSON %.2f ms | %.2f x\n", g_reloadMs, g_parseMs,
                g_reloadRatio);
    return 0;
}
