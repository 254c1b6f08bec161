// Crossing traffic: the path it follows, the road drawn along it, the spawn
// loop with its light and countdown, and the crash that freezes it.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Content.h"
#include "engine/core/GameObject.h"
#include "engine/core/SettingsStore.h"
#include "engine/core/World.h"
#include "engine/fx/LineRenderer.h"
#include "engine/fx/Outline.h"
#include "engine/ui/WorldLabel.h"
#include "game/vehicle/CollisionEvent.h"
#include "game/world/MovingObstacleSpawner.h"
#include "game/world/SimpleVectorPath.h"
#include "tests/support/WorldFixture.h"

using namespace engine;
using game::MovingObstacleSpawner;
using game::SimpleVectorPath;
using testing_support::LogCapture;
using testing_support::StepFrames;
using testing_support::StepSeconds;

namespace {

// The holder stays at the origin and the markers are placed in world space, so the given points
// are the path's corners in the order passed. The markers are listed by hand, without relying on
// autoUpdate.
SimpleVectorPath* MakePath(World& world, const std::vector<glm::vec3>& points) {
    GameObject* holder = world.CreateObject("Path");
    auto* path = holder->AddComponent<SimpleVectorPath>();
    for (size_t i = 0; i < points.size(); ++i) {
        GameObject* p = world.CreateObject("Point " + std::to_string(i), &holder->transform());
        p->transform().SetPosition(points[i]);
        path->points.emplace_back(p);
    }
    return path;
}

void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}

// The path is an L: 10 units along +X, then 10 along +Z.
TEST(SimpleVectorPath, LooksUpPositionAndDirectionByDistance) {
    World world;
    SimpleVectorPath* path = MakePath(world, {{0, 0, 0}, {10, 0, 0}, {10, 0, 10}});
    EXPECT_FLOAT_EQ(path->totalLength(), 20);
    struct Case {
        float distance;
        glm::vec3 position, direction;
    };
    // Distance 15 lies 5 units into the second leg, hence {10, 0, 5}. At exactly 10, the corner,
    // the direction is still that of the first leg. Past the end, 25 gives the last point and the
    // last direction, while -5 and NaN both give the start, so callers get a usable answer for any
    // of these.
    const Case cases[] = {
        {0, {0, 0, 0}, {1, 0, 0}},   {4, {4, 0, 0}, {1, 0, 0}},    {10, {10, 0, 0}, {1, 0, 0}},
        {15, {10, 0, 5}, {0, 0, 1}}, {20, {10, 0, 10}, {0, 0, 1}}, {25, {10, 0, 10}, {0, 0, 1}},
        {-5, {0, 0, 0}, {1, 0, 0}},  {NAN, {0, 0, 0}, {1, 0, 0}},
    };
    for (const Case& c : cases) {
        const auto [position, direction] = path->GetPositionAndDirection(c.distance);
        ExpectNear(position, c.position, "position at " + std::to_string(c.distance));
        ExpectNear(direction, c.direction, "direction at " + std::to_string(c.distance));
        // The position-only lookup has to agree with the paired one, out-of-range distances
        // included.
        ExpectNear(path->GetPosition(c.distance), c.position, "GetPosition at " + std::to_string(c.distance));
    }
}

// The segments measure 0, 6, 0, 8 and 0, which makes 14. Normalizing a segment of length 0 would
// give a direction of NaN, so a lookup has to take its direction from a neighbour that has length.
TEST(SimpleVectorPath, SkipsZeroLengthSegments) {
    World world;
    // Doubled markers at the start, the corner and the end.
    SimpleVectorPath* path = MakePath(world, {{0, 0, 0}, {0, 0, 0}, {6, 0, 0}, {6, 0, 0}, {6, 0, 8}, {6, 0, 8}});
    EXPECT_FLOAT_EQ(path->totalLength(), 14);
    EXPECT_TRUE(path->usable());
    // Steps of 0.5 are exact in binary, so the loop lands precisely on 0, 6 and 14, where the
    // doubled markers are, and also runs one unit past both ends.
    for (float d = -1; d <= 15; d += 0.5f) {
        const auto [position, direction] = path->GetPositionAndDirection(d);
        EXPECT_NEAR(glm::length(direction), 1, 1e-5f) << "at " << d;
        EXPECT_TRUE(std::isfinite(position.x) && std::isfinite(position.z)) << "at " << d;
    }
    // The last segment has no length, so the end takes its direction from the 8-unit leg before
    // it. The start likewise takes the leg after it.
    ExpectNear(path->GetPositionAndDirection(14).second, {0, 0, 1}, "direction at the end");
    ExpectNear(path->GetPositionAndDirection(0).second, {1, 0, 0}, "direction at the start");
}

TEST(SimpleVectorPath, AutoUpdateTakesTheChildrenNamedPointInOrder) {
    World world;
    GameObject* holder = world.CreateObject("Path");
    holder->SetActive(false);  // woken once the markers are in place
    // The match ignores case and accepts the word inside a longer one, so "waypoint b" and "POINT"
    // count and "Marker" does not. The three kept lie at z 0, 3 and 7, giving 3 + 4 = 7; with the
    // marker at 50 included the length would be far larger.
    const std::pair<const char*, float> children[] = {{"Point A", 0}, {"Marker", 50}, {"waypoint b", 3}, {"POINT", 7}};
    for (const auto& [name, z] : children)
        world.CreateObject(name, &holder->transform())->transform().SetPosition({0, 0, z});
    auto* path = holder->AddComponent<SimpleVectorPath>();
    path->autoUpdate = true;
    holder->SetActive(true);
    ASSERT_EQ(path->points.size(), 3u);
    EXPECT_EQ(path->points[1]->name(), "waypoint b");
    EXPECT_FLOAT_EQ(path->totalLength(), 7);
}

// A traffic vehicle for the tests: a kinematic box that reports contacts.
constexpr const char* kCar = R"({ "name": "Car", "tag": "EnvironmentHitable", "components": [
    { "type": "Rigidbody", "mass": 1000, "isKinematic": true, "useGravity": false, "interpolation": "Interpolate" },
    { "type": "BoxCollider", "size": [1.8, 1.5, 4] },
    { "type": "CollisionEvent" } ] })";

// Holds one world and the parts of one crossing. The world is optional so that it can be created
// after the settings and content are in place, destroyed before they go, and replaced within a
// test. The raw pointers belong to that world and dangle once it is reset, until Build sets them
// again.
struct TrafficFixture : ::testing::Test {
    int provider = 0;
    std::optional<World> world;
    SimpleVectorPath* path = nullptr;
    MovingObstacleSpawner* spawner = nullptr;
    GameObject *green = nullptr, *amber = nullptr, *red = nullptr;
    Outline* outline = nullptr;
    ui::WorldLabel* indicator = nullptr;

    void SetUp() override {
        Settings::UseInMemory();
        // Answers for the car file alone and returns nothing for other names. Build names the same
        // template without its extension.
        provider = Content::AddProvider([](std::string_view file) -> std::optional<std::string> {
            if (file == "test_traffic/car.json") return std::string(kCar);
            return std::nullopt;
        });
        // Content cached by an earlier test could otherwise be used in place of what this provider
        // serves.
        Content::ClearCache();
        world.emplace();
    }
    void TearDown() override {
        // The world goes first, while the provider its objects were loaded through is still
        // registered.
        world.reset();
        Content::RemoveProvider(provider);
        Content::ClearCache();
    }

    // A spawner on a straight road along +X of the given length, with its lamps, outline and countdown.
    void Build(float length, float interval = 4, float redTime = 1, float travelSpeed = 3) {
        path = MakePath(*world, {{0, 0, 0}, {length, 0, 0}});
        GameObject* light = world->CreateObject("Traffic Light");
        outline = light->AddComponent<Outline>();
        green = world->CreateObject("Green", &light->transform());
        amber = world->CreateObject("Amber", &light->transform());
        red = world->CreateObject("Red", &light->transform());
        indicator = world->CreateObject("Countdown", &light->transform())->AddComponent<ui::WorldLabel>();
        GameObject* holder = world->CreateObject("Spawner");
        holder->SetActive(false);  // the fields are set before it wakes, as content does
        spawner = holder->AddComponent<MovingObstacleSpawner>();
        spawner->obstacleTemplate = {"test_traffic/car"};
        spawner->path = path;
        spawner->spawnInterval = interval;
        spawner->RedLightTime = redTime;
        spawner->speed = travelSpeed;
        spawner->green = green;
        spawner->amber = amber;
        spawner->red = red;
        spawner->outline = outline;
        spawner->NextVehicleIndicator = indicator;
        holder->SetActive(true);
    }
    // One letter per lamp in the order green, amber, red, with a dash for a dark one, so a single
    // comparison also shows that no second lamp is lit.
    std::string Lights() const {
        return std::string(green->activeSelf() ? "G" : "-") + (amber->activeSelf() ? "A" : "-") +
               (red->activeSelf() ? "R" : "-");
    }
};

TEST_F(TrafficFixture, SpawnsAtEachIntervalAndRemovesVehiclesAtTheEndOfThePath) {
    Build(9, /*interval*/ 2, /*red*/ 1, /*speed*/ 3);  // 3 s from one end to the other
    StepFrames(*world, 2);
    ASSERT_EQ(spawner->currentObjects.size(), 1u) << "the first vehicle comes at once";
    EXPECT_TRUE(spawner->spawnLoopStarted);
    GameObject* first = spawner->currentObjects.front().transform.get();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->tag(), "EnvironmentHitable");
    EXPECT_TRUE(first->transform().IsChildOf(spawner->transform())) << "traffic lives with the level";

    StepSeconds(*world, 1.5);
    // 1.5 s at 3 units/s is 4.5 units. The margin of 0.15 is three frames of travel at 1/60 s,
    // which covers the two frames stepped before.
    EXPECT_NEAR(spawner->currentObjects.front().currentDistance, 4.5f, 0.15f);
    EXPECT_NEAR(first->transform().position().x, 4.5f, 0.2f) << "the body is moved along the path";
    EXPECT_EQ(spawner->currentObjects.size(), 1u);
    // This brings the clock to about 2.1 s, just past the 2 s interval, while the first vehicle
    // still has most of a second to go.
    StepSeconds(*world, 0.6);
    EXPECT_EQ(spawner->currentObjects.size(), 2u);

    // No vehicle is ever kept once it has reached the end, and the one that did is on its way out.
    Ref<GameObject> watched = first;
    for (int i = 0; i < 120; ++i) {
        StepFrames(*world, 1);
        for (const auto& o : spawner->currentObjects) EXPECT_LT(o.currentDistance, 9.0f);
        EXPECT_TRUE(spawner->currentObjectsCompleteQueue.empty());
    }
    EXPECT_FALSE(watched) << "the first vehicle was destroyed at the end of the path";
    // A vehicle lives 3 s and a new one comes every 2 s, so at most two share the road.
    EXPECT_LE(spawner->currentObjects.size(), 2u);
}

// The count is the interval less the red time, 4 - 1 = 3 s. On a road of 100 units at 3 units/s no
// vehicle reaches the end during the test, so the number of vehicles only grows.
TEST_F(TrafficFixture, LightTurnsRedOnSpawnThenGreenThenAmberWithACountdown) {
    Build(100, /*interval*/ 4, /*red*/ 1);
    StepFrames(*world, 2);
    EXPECT_EQ(Lights(), "--R");
    EXPECT_EQ(outline->outlineColor, glm::vec4(1, 0, 0, 1));
    StepSeconds(*world, 1.1);
    EXPECT_EQ(Lights(), "G--") << "green once the red time is over";
    EXPECT_EQ(outline->outlineColor.g, 1.0f);
    EXPECT_EQ(indicator->text, "3");
    // Starts with the text already showing, so the loop records only changes and back() always has
    // an element.
    std::vector<std::string> shown{indicator->text};
    std::string lightsBeforeAmber;
    // The limit of 240 frames is 4 s, more than what is left of the count, so a spawner that never
    // spawns again fails the checks below and does not hang the test.
    for (int i = 0; i < 240 && spawner->currentObjects.size() < 2; ++i) {
        StepFrames(*world, 1);
        if (indicator->text != shown.back()) shown.push_back(indicator->text);
        // 70% of the 3 s count is 2.1 s, so this sample falls before the change to amber.
        if (i == 100) lightsBeforeAmber = Lights();  // about 1.7 s into the 3 s count
    }
    EXPECT_EQ(lightsBeforeAmber, "G--") << "still green before 70% of the countdown";
    EXPECT_EQ(shown, (std::vector<std::string>{"3", "2", "1", "0"}));
    EXPECT_EQ(spawner->currentObjects.size(), 2u);
    EXPECT_EQ(Lights(), "--R") << "the next vehicle turns it red again";
}

// 2.3 s of 3 s is about 77% of the count, past the 70% mark but before the next vehicle turns the
// light red.
TEST_F(TrafficFixture, AmberForTheLastPartOfTheCountdown) {
    Build(100, /*interval*/ 4, /*red*/ 1);
    StepSeconds(*world, 1.1 + 2.3);  // 2.3 of the 3 s count
    EXPECT_EQ(Lights(), "-A-");
    EXPECT_EQ(outline->outlineColor.r, 1.0f);
    EXPECT_GT(outline->outlineColor.g, 0.9f);
    EXPECT_LT(outline->outlineColor.b, 0.1f) << "yellow";
}

TEST_F(TrafficFixture, ACrashBacksTheTrafficUpThenFreezesIt) {
    Build(100, /*interval*/ 2, /*red*/ 1);
    // Vehicles come at 0, 2 and 4 s, so three are on the road at 4.3 s.
    StepSeconds(*world, 4.3);
    ASSERT_EQ(spawner->currentObjects.size(), 3u);
    // The spawned vehicle's contact action is bound to the spawner.
    auto* contact = spawner->currentObjects.front().transform->GetComponent<game::CollisionEvent>();
    ASSERT_NE(contact, nullptr);
    ASSERT_TRUE(contact->onCollision.Invoke(&contact->gameObject()));
    EXPECT_TRUE(spawner->crashed);
    EXPECT_FALSE(spawner->isActive);

    std::vector<float> before;
    for (const auto& o : spawner->currentObjects) before.push_back(o.currentDistance);
    StepSeconds(*world, 1.0);
    for (size_t i = 0; i < before.size(); ++i)
        EXPECT_NEAR(spawner->currentObjects[i].currentDistance, before[i] - 1, 0.1f) << "backs up at 1 unit/s";
    // About 3.1 s after the crash the backing up is over and the spawner has stopped for good.
    StepSeconds(*world, 2.1);
    EXPECT_TRUE(spawner->stopAll);
    EXPECT_EQ(spawner->speed, 0);
    std::vector<float> frozen;
    for (const auto& o : spawner->currentObjects) frozen.push_back(o.currentDistance);
    const glm::vec3 where = spawner->currentObjects.front().transform->transform().position();

    spawner->OnCrash();  // a second contact changes nothing
    // 5 s is more than two spawn intervals, so a spawn loop that was still alive would add
    // vehicles. The distances are compared exactly because nothing may move them any more.
    StepSeconds(*world, 5);
    ASSERT_EQ(spawner->currentObjects.size(), frozen.size()) << "no more vehicles";
    for (size_t i = 0; i < frozen.size(); ++i) EXPECT_EQ(spawner->currentObjects[i].currentDistance, frozen[i]);
    ExpectNear(spawner->currentObjects.front().transform->transform().position(), where, "frozen in place");
    EXPECT_EQ(spawner->speed, 0);
}

TEST_F(TrafficFixture, WithoutReverseOnCrashTheTrafficStands) {
    Build(100, /*interval*/ 2, /*red*/ 1);
    // Set after the spawner has woken, which is early enough because the crash comes later.
    spawner->reverseOnCrash = false;
    StepSeconds(*world, 1);
    const float at = spawner->currentObjects.front().currentDistance;
    spawner->OnCrash();
    StepSeconds(*world, 4);
    // Exact equality: the vehicle must not roll on or creep back at all after the crash.
    EXPECT_EQ(spawner->currentObjects.front().currentDistance, at);
    EXPECT_TRUE(spawner->stopAll);
}

// The points are written in the centre line's local frame. Its parent stands at x = 5, so the
// world path at x = 0 becomes -5, and the offset of 2 gives -7 and -3. The left and right lines
// have no parent and still receive these same local values. One point is set per unit of length,
// so 20 units give 20 points and the end itself gets none.
TEST_F(TrafficFixture, DrawsTheRoadLinesInTheCentreLinesFrame) {
    path = MakePath(*world, {{0, 0, 0}, {0, 0, 20}});
    GameObject* road = world->CreateObject("Road");
    road->transform().SetPosition({5, 0, 0});
    auto* centre = world->CreateObject("Centre", &road->transform())->AddComponent<LineRenderer>();
    auto* left = world->CreateObject("Left")->AddComponent<LineRenderer>();
    auto* right = world->CreateObject("Right")->AddComponent<LineRenderer>();
    GameObject* holder = world->CreateObject("Spawner");
    holder->SetActive(false);
    spawner = holder->AddComponent<MovingObstacleSpawner>();
    spawner->path = path;
    spawner->isActive = false;  // the road alone
    spawner->LineRenderer = centre;
    spawner->LineRendererleft = left;
    spawner->LineRendererRight = right;
    spawner->roadLineOffset = 2;
    holder->SetActive(true);
    StepFrames(*world, 1);

    ASSERT_EQ(centre->positionCount(), 20);
    ASSERT_EQ(left->positionCount(), 20);
    ASSERT_EQ(right->positionCount(), 20);
    for (int k = 0; k < 20; ++k) {
        const float z = static_cast<float>(k);  // distances 0 to 19 of the 20-unit path
        ExpectNear(centre->GetPosition(k), {-5, 0.01f, z}, "centre " + std::to_string(k));
        ExpectNear(left->GetPosition(k), {-7, 0.01f, z}, "left " + std::to_string(k));
        ExpectNear(right->GetPosition(k), {-3, 0.01f, z}, "right " + std::to_string(k));
    }
    EXPECT_TRUE(spawner->currentObjects.empty());
}

TEST_F(TrafficFixture, APathThatCannotBeFollowedLeavesTheSpawnerIdle) {
    // A path needs at least two points at different places; each case breaks that in another way.
    struct Case {
        const char* name;
        std::vector<glm::vec3> points;
        bool noPath = false;
    };
    const Case cases[] = {{"no path", {}, true},
                          {"no points", {}},
                          {"one point", {{1, 0, 1}}},
                          {"two points at one place", {{2, 0, 2}, {2, 0, 2}}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world.reset();
        world.emplace();
        LogCapture log;
        // Builds a good road and wakes the spawner, then the road is spoiled before the first
        // frame is stepped.
        Build(10);
        if (c.noPath) {
            spawner->path = nullptr;
        } else {
            for (auto& p : path->points) world->Destroy(p.get());
            path->points.clear();
            for (const glm::vec3& at : c.points) {
                GameObject* p = world->CreateObject("Point");
                p->transform().SetPosition(at);
                path->points.emplace_back(p);
            }
            // Drops the stored length so that it is measured again from the new points; a length
            // taken from the 10-unit road would make the path look usable.
            path->_pathLength = -1;
        }
        auto* centre = world->CreateObject("Centre")->AddComponent<LineRenderer>();
        spawner->LineRenderer = centre;
        // A working spawner sends its first vehicle at once, so 3 s is ample to show that none
        // comes. It also spans many frames, so an error logged per frame would break the count of
        // one.
        StepSeconds(*world, 3);
        EXPECT_TRUE(spawner->currentObjects.empty());
        EXPECT_FALSE(spawner->spawnLoopStarted);
        EXPECT_FALSE(spawner->hasUsablePath());
        EXPECT_EQ(centre->positionCount(), 0);
        EXPECT_EQ(log.Count(LogLevel::Error), 1) << "one error, once";
    }
}

}  // namespace
