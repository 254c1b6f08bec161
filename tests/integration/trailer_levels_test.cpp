// The trailer levels through the real physics: the driver backs the trailer
// into the loading dock with the two-rig truck and with the truck whose
// trailer is swung by hand, the parking check goes by the trailer's heading,
// and after the win the camera orbits the bay. On the levels with coins the
// driver picks up every coin on its way.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Content.h"
#include "engine/core/GameObject.h"
#include "engine/vehicle/PlayerVehicle.h"
#include "engine/vehicle/VehicleController.h"
#include "game/level/LevelManager.h"
#include "game/level/PlayerReferences.h"
#include "game/vehicle/FakeTrailer.h"
#include "game/vehicle/TrailerSwitcher.h"
#include "game/vehicle/TruckEvents.h"
#include "game/vehicle/WinTrigger.h"
#include "game/world/CameraFollow.h"
#include "game/world/CameraRotator.h"
#include "tests/integration/GameFixture.h"

namespace integration {
namespace {

constexpr int kTrailerLevel = 6;  // the seventh level: the loading dock
constexpr int kBonusLevel = 4;    // the fifth: coins on the way to the bay
constexpr int kCoinLevel = 8;     // the ninth: the coin run
constexpr const char* kTrailerLevelFile = "templates/levels/level7.json";

// Serves the trailer level with another vehicle in its spawn point.
class WithVehicle {
public:
    explicit WithVehicle(const std::string& vehicle) {
        std::string text = engine::ReadRegularFile(engine::Content::Root() / kTrailerLevelFile).value_or("");
        const std::string stored = "templates/vehicles/truck_trailer";
        const size_t at = text.find(stored);
        EXPECT_NE(at, std::string::npos) << "the trailer level spawns the two-rig truck";
        if (at != std::string::npos) text.replace(at, stored.size(), vehicle);
        id_ = engine::Content::AddProvider([text](std::string_view path) -> std::optional<std::string> {
            if (path == kTrailerLevelFile) return text;
            return std::nullopt;
        });
    }
    ~WithVehicle() { engine::Content::RemoveProvider(id_); }
    WithVehicle(const WithVehicle&) = delete;
    WithVehicle& operator=(const WithVehicle&) = delete;

private:
    int id_ = -1;
};

// The run has ended and the result screen has not been answered yet.
struct EndOfRun : GameFixture {
    bool RunEnded() const { return driver_->phase() == game::AutoplayDriver::Phase::RunEnded; }
};

struct TrailerLevel : EndOfRun, ::testing::WithParamInterface<const char*> {};

TEST_P(TrailerLevel, TheDriverBacksTheTrailerIntoTheDockAndTheCameraOrbitsTheBay) {
    const std::string vehicle = GetParam();
    WithVehicle serve(vehicle);
    StartAtLevel(kTrailerLevel);
    EXPECT_TRUE(engine::Content::Issues().empty()) << engine::Content::Issues().front().message;

    // Stop at the end of the run, before the result screen's collect reloads the scene.
    ASSERT_TRUE(RunUntil([&] { return RunEnded(); }, 150)) << "the run did not end";
    engine::vehicle::VehicleController* tractor = engine::vehicle::PlayerVehicle::Current();
    ASSERT_NE(tractor, nullptr);
    game::TruckEvents* truck = tractor->gameObject().GetComponentInChildren<game::TruckEvents>(true);
    ASSERT_NE(truck, nullptr);
    EXPECT_TRUE(truck->gameFinish);
    ASSERT_TRUE(truck->truckSecondPart);
    engine::GameObject& root = truck->vehicleRoot();
    if (vehicle.ends_with("truck_trailer")) {
        const auto* switcher = root.GetComponent<game::TrailerSwitcher>();
        ASSERT_NE(switcher, nullptr);
        EXPECT_TRUE(switcher->state) << "parked on the reverse rig";
    } else {
        const auto* fake = root.GetComponentInChildren<game::FakeTrailer>();
        ASSERT_NE(fake, nullptr);
        EXPECT_TRUE(fake->active) << "parked with the trailer swung by hand";
    }
    // Only the trailer's heading counts, and it is inside the tolerance.
    const auto* bay = world_->FindObjectOfType<game::WinTrigger>(true);
    ASSERT_NE(bay, nullptr);
    EXPECT_EQ(bay->parkType, game::TruckParkType::REVERSE_ONLY);
    EXPECT_GE(bay->secondPartCurrentValue, bay->dotProductMaxValuee);
    EXPECT_GE(glm::dot(truck->truckSecondPart->transform().forward(), bay->transform().forward()), 0.95f);

    // The end view: the camera hangs on the bay's holder, which turns.
    game::CameraFollow* follow = game::CameraFollow::instance.get();
    ASSERT_NE(follow, nullptr);
    EXPECT_FALSE(follow->enabled());
    engine::Transform* holder = follow->transform().parent();
    ASSERT_NE(holder, nullptr);
    EXPECT_TRUE(holder->gameObject().CompareTag("CamPos"));
    const glm::quat before = holder->rotation();
    RunFor(2.0);
    EXPECT_GT(glm::degrees(glm::angle(holder->rotation() * glm::inverse(before))), 5.0f) << "the camera orbits";

    const game::AutoplayResult result = PlayOne(30);
    EXPECT_TRUE(result.won);
    EXPECT_EQ(result.level, kTrailerLevel + 1);
    EXPECT_EQ(StoredLevel(), kTrailerLevel + 1);
}

INSTANTIATE_TEST_SUITE_P(Trucks, TrailerLevel,
                         ::testing::Values("templates/vehicles/truck_trailer", "templates/vehicles/truck_fake_trailer"),
                         [](const ::testing::TestParamInfo<const char*>& truck) {
                             return std::string(truck.param).ends_with("fake_trailer") ? "FakeTrailer" : "TwoRigs";
                         });

struct CoinLevel : EndOfRun, ::testing::WithParamInterface<int> {};

TEST_P(CoinLevel, TheDriverPicksUpEveryCoinOnItsWay) {
    StartAtLevel(GetParam());
    RunFor(0.1);
    auto pickups = [&] {
        int active = 0;
        for (engine::GameObject* coin : world_->FindGameObjectsWithTag("Collectable"))
            if (coin->activeInHierarchy()) ++active;
        return active;
    };
    const int placed = pickups();
    EXPECT_GE(placed, 4);
    ASSERT_TRUE(RunUntil([&] { return RunEnded(); }, 120)) << "the run did not end";
    EXPECT_EQ(pickups(), 0) << "of " << placed;
    EXPECT_TRUE(PlayOne(30).won);
}

// The bonus level's coins and the coin run's.
INSTANTIATE_TEST_SUITE_P(Levels, CoinLevel, ::testing::Values(kBonusLevel, kCoinLevel));

}  // namespace
}  // namespace integration
