// Headless autoplay of the game: how much faster than real time the six
// levels play, and what a simulated second of level 4 costs (game logic,
// engine and physics) next to a bare Bullet world holding the same bodies
// and stepped the same number of times.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include <btBulletDynamicsCommon.h>
#include <glm/gtc/quaternion.hpp>

#include "bench/game/GameBenchRun.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"

namespace {

using Clock = std::chrono::steady_clock;

double g_simPerReal = 0;
double g_level4GameMs = 0, g_level4BareMs = 0, g_level4Ratio = 0;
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
    btDefaultVehicleRaycaster raycaster(&dynamics);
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

// Each iteration is one pair: the game's level, then the bare world for the
// same steps right after it, so both see the same machine load.
void BM_Level4SimulatedSecond(benchmark::State& state) {
    std::vector<double> gameMs, bareMs, ratios;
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
        const std::uint64_t steps0 = physics.stepCount();
        const double sim0 = run.world().time().time;
        const auto t0 = Clock::now();
        run.PlayLevels(1);
        const double game = std::chrono::duration<double>(Clock::now() - t0).count();
        const double sim = run.world().time().time - sim0;
        const std::uint64_t steps = physics.stepCount() - steps0;
        const double bare = BareSeconds(boxes, steps);
        state.SetIterationTime(game);
        gameMs.push_back(game / sim * 1000);
        bareMs.push_back(bare / sim * 1000);
        ratios.push_back(game / bare);
        state.counters["static_boxes"] = static_cast<double>(boxes.size());
        state.counters["physics_steps"] = static_cast<double>(steps);
    }
    g_level4GameMs = Median(gameMs);
    g_level4BareMs = Median(bareMs);
    g_level4Ratio = Median(ratios);
    state.counters["game_ms_per_sim_s"] = g_level4GameMs;
    state.counters["bare_bullet_ms_per_sim_s"] = g_level4BareMs;
    state.counters["ratio"] = g_level4Ratio;
}
BENCHMARK(BM_Level4SimulatedSecond)->UseManualTime()->Iterations(7)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("autoplay_six_levels_speed: %.0f x real time (%d of 6 won)\n", g_simPerReal, g_won);
    std::printf("level4_game_cost: %.2f ms per simulated second\n", g_level4GameMs);
    std::printf("level4_bare_bullet_cost: %.2f ms per simulated second\n", g_level4BareMs);
    std::printf("level4_overhead_ratio: %.2f x\n", g_level4Ratio);
    return 0;
}
