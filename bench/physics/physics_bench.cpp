// Cost of a physics step with one vehicle and 100 props: through our layer
// (components, contacts, wheels, transform sync) and with the same bodies in a
// bare Bullet world (btRaycastVehicle for the vehicle, its rays meeting boxes
// with the same exact test as ours), in the same run. And the cost of a step
// of 1000 crates resting in stacks of two, asleep, in both worlds.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "bench/support/BenchHost.h"
#include "bench/support/SlabRaycaster.h"
#include "engine/core/Content.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/vehicle/PlayerVehicle.h"
#include "engine/vehicle/VehicleController.h"

namespace {

// Laid out by PropPosition as ten rows of ten.
constexpr int kProps = 100;
constexpr int kSteps = 300;  // 6 s of play from the drop: falling, piling, settling, driving
constexpr float kStep = 0.02f;

// Rows of ten along x, 2 m apart, at three drop heights so the props do not all land at once. Prop
// 47 gives x = -9 + 14 = 5, y = 0.5 + 1.2 = 1.7 and z = 8 + 8 = 16.
glm::vec3 PropPosition(int i) { return {-9.0f + 2.0f * (i % 10), 0.5f + 0.6f * (i % 3), 8.0f + 2.0f * (i / 10)}; }

// Our layer: the engine world stepped one fixed step per frame.
double OursPerStep() {
    // A new world for each call, so no sleeping bodies or contacts carry over from the previous
    // pair.
    engine::World world;
    // Equal to the length passed to Step, so that one frame holds one fixed step and the per-step
    // division below is right.
    world.time().fixedDeltaTime = kStep;
    auto* ground = world.CreateObject("Ground");
    // The slab is 1 m thick, so its centre at -0.5 puts the top surface at y = 0.
    ground->transform().SetPosition({0, -0.5f, 0});
    ground->AddComponent<engine::BoxCollider>()->size = {400, 1, 400};
    engine::GameObject* truck = engine::Content::Instantiate(world, "vehicles/truck", {0, 0, 0}, glm::quat(1, 0, 0, 0));
    auto* controller = engine::vehicle::PlayerVehicle::FindController(*truck);
    controller->externalController = true;
    // The inputs are set once and left for the whole run, whereas the bare world sets them again
    // before each step.
    controller->throttleInput = 0.6f;
    controller->steerInput = 0.2f;
    for (int i = 0; i < kProps; ++i) {
        auto* prop = world.CreateObject("Prop");
        prop->transform().SetPosition(PropPosition(i));
        prop->AddComponent<engine::BoxCollider>();
        prop->AddComponent<engine::Rigidbody>()->SetMass(20);
    }
    // One untimed step takes the start-up work. The bare world does the same, so both time steps 2
    // to 301.
    world.Step(kStep);
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < kSteps; ++i) world.Step(kStep);
    const auto t1 = std::chrono::steady_clock::now();
    // BENCH_DEBUG shows that both worlds did the same work (vehicle travel, bodies asleep).
    if (std::getenv("BENCH_DEBUG")) {
        int sleeping = 0;
        // The ground has only a collider here, so it is not in this count, unlike the bare
        // world's.
        for (auto* rb : world.FindObjectsOfType<engine::Rigidbody>()) sleeping += rb->IsSleeping();
        std::printf("ours: %d bodies asleep, vehicle at z %.2f\n", sleeping, truck->transform().position().z);
    }
    return std::chrono::duration<double, std::micro>(t1 - t0).count() / kSteps;
}

// The same scene in Bullet alone.
double BarePerStep() {
    // The world keeps raw pointers to these four, so they are declared first and destroyed after
    // it.
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher(&config);
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld dynamics(&dispatcher, &broadphase, &solver, &config);
    dynamics.setGravity(btVector3(0, -9.81f, 0));
    // Bullet owns neither shapes nor bodies; these vectors do. Bodies come second so they are
    // destroyed before the shapes they point to.
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    // Creates a body, adds it to the world and returns a plain pointer. The pointer stays valid as
    // the vector grows, because only the unique_ptr moves, not the body.
    auto add = [&](btCollisionShape* shape, float mass, const btTransform& pose) {
        btVector3 inertia(0, 0, 0);
        // Mass 0 makes a static body, whose inertia stays zero.
        if (mass > 0) shape->calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
        // There is no motion state to supply a pose, so the start transform is set here.
        info.m_startWorldTransform = pose;
        auto body = std::make_unique<btRigidBody>(info);
        // The same material and sleeping as our components' defaults (friction
        // 0.6, angular drag 0.05), so both worlds simulate the same motion.
        body->setSleepingThresholds(0.08f, 0.08f);
        body->setFriction(0.6f);
        // Bullet's value is the fraction of speed lost per second, so a drag rate of 0.05 becomes
        // 1 - e^-0.05, about 0.049.
        body->setDamping(0, 0.049f);
        dynamics.addRigidBody(body.get());
        bodies.push_back(std::move(body));
        return bodies.back().get();
    };
    // Bullet takes half extents: this is the same 400 x 1 x 400 slab as in our world.
    shapes.push_back(std::make_unique<btBoxShape>(btVector3(200, 0.5f, 200)));
    add(shapes.back().get(), 0, btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0)));
    shapes.push_back(std::make_unique<btBoxShape>(btVector3(0.5f, 0.5f, 0.5f)));
    // All props share this one shape. It is held by pointer because the vector grows again for the
    // chassis.
    btCollisionShape* propShape = shapes.back().get();
    for (int i = 0; i < kProps; ++i) {
        const glm::vec3 p = PropPosition(i);
        add(propShape, 20, btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)));
    }
    // The truck: a chassis box above its centre of mass, and four ray-cast wheels.
    auto compound = std::make_unique<btCompoundShape>();
    shapes.push_back(std::make_unique<btBoxShape>(btVector3(1.2f, 0.8f, 3.25f)));
    // Raised by its own half height, the box spans 0 to 1.6 above the body's origin, which leaves
    // the centre of mass at its underside.
    compound->addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(0, 0.8f, 0)), shapes.back().get());
    btRigidBody* chassis = add(compound.get(), 6000, btTransform(btQuaternion::getIdentity(), btVector3(0, 0.6f, 0)));
    // Keeps the chassis awake; once asleep it would no longer be moved by the wheel forces.
    chassis->setActivationState(DISABLE_DEACTIVATION);
    bench_support::SlabRaycaster raycaster(dynamics, chassis);
    btRaycastVehicle::btVehicleTuning tuning;
    // Each wheel carries a quarter of the weight, so the sag is 9.81 / (4 x 20) = 0.12 m whatever
    // the mass.
    tuning.m_suspensionStiffness = 20;  // per unit of chassis mass: 0.12 m of sag
    tuning.m_suspensionDamping = 2.3f;
    tuning.m_suspensionCompression = 4.4f;
    // At rest a wheel bears 6000 x 9.81 / 4, about 14.7 kN, which is above Bullet's default limit
    // of 6000 and far below this one.
    tuning.m_maxSuspensionForce = 1e6f;
    btRaycastVehicle vehicle(tuning, chassis, &raycaster);
    // Axis indices for right, up and forward: x, y and z, so the truck drives along +z towards the
    // props.
    vehicle.setCoordinateSystem(0, 1, 2);
    // As an action the vehicle is updated inside stepSimulation, so its wheel rays are part of the
    // timed step.
    dynamics.addAction(&vehicle);
    for (int i = 0; i < 4; ++i) {
        const bool front = i < 2;
        // Wheels 0 and 1 are the front pair, odd ones on the +x side: wheel 3 sits at (1, 0.2,
        // -2).
        const btVector3 mount((i % 2) ? 1.0f : -1.0f, 0.2f, front ? 2.2f : -2.0f);
        vehicle.addWheel(mount, btVector3(0, -1, 0), btVector3(-1, 0, 0), 0.3f, 0.5f, tuning, front);
    }
    // The rear wheels push with 2 x 3500 = 7000 N, about 1.2 m/s2 for 6000 kg before losses; the
    // front pair steers by 0.1 rad.
    auto drive = [&] {
        for (int w = 0; w < 4; ++w) {
            vehicle.applyEngineForce(w >= 2 ? 3500.0f : 0.0f, w);
            if (w < 2) vehicle.setSteeringValue(0.1f, w);
        }
    };
    drive();
    // Zero substeps turns off Bullet's time accumulator, so each call simulates exactly one step
    // of the length given.
    dynamics.stepSimulation(kStep, 0, kStep);
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < kSteps; ++i) {
        drive();
        dynamics.stepSimulation(kStep, 0, kStep);
    }
    const auto t1 = std::chrono::steady_clock::now();
    if (std::getenv("BENCH_DEBUG")) {
        int sleeping = 0;
        for (auto& b : bodies) sleeping += !b->isActive();
        std::printf("bare: %d bodies asleep (ground included), vehicle at z %.2f\n", sleeping,
                    chassis->getCenterOfMassPosition().z());
    }
    // The vehicle and the bodies are destroyed before the world, so they are taken out while its
    // pointers to them are still valid.
    dynamics.removeAction(&vehicle);
    for (auto& b : bodies) dynamics.removeRigidBody(b.get());
    return std::chrono::duration<double, std::micro>(t1 - t0).count() / kSteps;
}

// ---- resting bodies

constexpr int kRestingColumns = 500;  // two crates each
// 300 x 0.02 s is 6 s of simulated time.
constexpr int kSettleSteps = 300;     // past the two seconds of stillness a body needs to fall asleep
constexpr int kRestingSteps = 200;

// Even numbers are the lower crate and odd ones the upper, in rows of 25 columns with 0.6 m gaps.
// Crate 53 is column 26, level 1: x = -18 + 1.6 = -16.4, y = 1.5, z = -16 + 1.6 = -14.4.
glm::vec3 CratePosition(int i) {
    const int column = i / 2, level = i % 2;
    return {-18.0f + 1.6f * static_cast<float>(column % 25), 0.5f + static_cast<float>(level),
            -16.0f + 1.6f * static_cast<float>(column / 25)};
}

double OursRestingPerStep() {
    engine::World world;
    world.time().fixedDeltaTime = kStep;
    world.SetPresented(false);
    auto* ground = world.CreateObject("Ground");
    ground->transform().SetPosition({0, -0.5f, 0});
    ground->AddComponent<engine::BoxCollider>()->size = {400, 1, 400};
    for (int i = 0; i < 2 * kRestingColumns; ++i) {
        auto* crate = world.CreateObject("Crate");
        crate->transform().SetPosition(CratePosition(i));
        crate->AddComponent<engine::BoxCollider>();
        crate->AddComponent<engine::Rigidbody>()->SetMass(20);
    }
    // Settling is left out of the timing, so the figure is for stacks already at rest.
    for (int i = 0; i < kSettleSteps; ++i) world.Step(kStep);
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < kRestingSteps; ++i) world.Step(kStep);
    const auto t1 = std::chrono::steady_clock::now();
    if (std::getenv("BENCH_DEBUG")) {
        int sleeping = 0;
        for (auto* rb : world.FindObjectsOfType<engine::Rigidbody>()) sleeping += rb->IsSleeping();
        std::printf("ours: %d of %d crates asleep\n", sleeping, 2 * kRestingColumns);
    }
    return std::chrono::duration<double, std::micro>(t1 - t0).count() / kRestingSteps;
}

double BareRestingPerStep() {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher(&config);
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld dynamics(&dispatcher, &broadphase, &solver, &config);
    dynamics.setGravity(btVector3(0, -9.81f, 0));
    // Two shapes serve all 1001 bodies. Declared before the bodies, they outlive them.
    btBoxShape groundShape(btVector3(200, 0.5f, 200));
    btBoxShape crateShape(btVector3(0.5f, 0.5f, 0.5f));
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    // Nothing needs the new body afterwards, so unlike the helper in BarePerStep this one returns
    // no pointer.
    auto add = [&](btCollisionShape* shape, float mass, const btVector3& at) {
        btVector3 inertia(0, 0, 0);
        if (mass > 0) shape->calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
        info.m_startWorldTransform = btTransform(btQuaternion::getIdentity(), at);
        auto body = std::make_unique<btRigidBody>(info);
        body->setSleepingThresholds(0.08f, 0.08f);  // our bodies' thresholds, material and drag
        body->setFriction(0.6f);
        body->setDamping(0, 0.049f);
        dynamics.addRigidBody(body.get());
        bodies.push_back(std::move(body));
    };
    add(&groundShape, 0, btVector3(0, -0.5f, 0));
    for (int i = 0; i < 2 * kRestingColumns; ++i) {
        const glm::vec3 p = CratePosition(i);
        add(&crateShape, 20, btVector3(p.x, p.y, p.z));
    }
    // The same number of untimed steps as in our world, so both stacks get equal time to fall
    // asleep.
    for (int i = 0; i < kSettleSteps; ++i) dynamics.stepSimulation(kStep, 0, kStep);
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < kRestingSteps; ++i) dynamics.stepSimulation(kStep, 0, kStep);
    const auto t1 = std::chrono::steady_clock::now();
    if (std::getenv("BENCH_DEBUG")) {
        int sleeping = 0;
        for (auto& b : bodies) sleeping += !b->isActive();
        std::printf("bare: %d bodies asleep (ground included)\n", sleeping);
    }
    for (auto& b : bodies) dynamics.removeRigidBody(b.get());
    return std::chrono::duration<double, std::micro>(t1 - t0).count() / kRestingSteps;
}

// Filled by the two benchmark functions and printed by main after they have run. A benchmark left
// out by a filter leaves its figures at 0.
double ours = 0, bare = 0, ratio = 0;
double restingOurs = 0, restingBare = 0, restingRatio = 0;

// Works on a copy, so the samples keep their order. The empty check guards the index.
double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

// Runs the two worlds alternately, so a busy machine slows both alike; the
// ratio is the median of the pairs' ratios.
void BM_PhysicsStep(benchmark::State& state) {
    std::vector<double> o, b, r;
    // One iteration builds and simulates both scenes from scratch, yet only our time per step is
    // reported to the library.
    for (auto _ : state) {
        const double us = OursPerStep();
        const double bareUs = BarePerStep();
        o.push_back(us);
        b.push_back(bareUs);
        r.push_back(us / bareUs);
        // Converts microseconds to the seconds the library expects: 150 us becomes 0.00015.
        state.SetIterationTime(us * 1e-6);
    }
    ours = Median(o);
    bare = Median(b);
    ratio = Median(r);
    state.counters["bare_us"] = bare;
    state.counters["ratio"] = ratio;
}
// The count is fixed because the reported time is one step, while an iteration simulates 2 x 301.
// Left to choose, the library would repeat far too often to reach its minimum time. An odd count
// gives a true median.
BENCHMARK(BM_PhysicsStep)->UseManualTime()->Iterations(21)->Unit(benchmark::kMicrosecond);

void BM_RestingBodiesStep(benchmark::State& state) {
    std::vector<double> o, b, r;
    for (auto _ : state) {
        const double us = OursRestingPerStep();
        const double bareUs = BareRestingPerStep();
        o.push_back(us);
        b.push_back(bareUs);
        r.push_back(us / bareUs);
        state.SetIterationTime(us * 1e-6);
    }
    // Stored for main's summary line as well as in the counters, which appear beside our time in
    // the library's table.
    restingOurs = Median(o);
    restingBare = Median(b);
    restingRatio = Median(r);
    state.counters["bare_us"] = restingBare;
    state.counters["ratio"] = restingRatio;
}
// Fewer pairs, as each is heavier: 2 x 500 steps with 1000 crates, or 9000 steps over the 9
// iterations.
BENCHMARK(BM_RestingBodiesStep)->UseManualTime()->Iterations(9)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    bench_support::BenchHost host("physics");
    engine::Log::SetConsoleEnabled(false);
    benchmark::Initialize(&argc, argv);
    // A mistyped option ends the program with status 1 before any simulation starts.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Medians of the per-step times over the pairs above: ours | bare Bullet | median of the pairs' ratios.
    std::printf("physics_step_vehicle_100_props: %.1f us | bare Bullet %.1f us | %.2f x\n", ours, bare, ratio);
    std::printf("physics_step_1000_resting: %.1f us | bare Bullet %.1f us | %.2f x\n", restingOurs, restingBare,
                restingRatio);
    return 0;
}
