// Levels with crossing traffic through the real game and physics: the
// traffic level played to a win by the driver, and a truck left standing
// where three roads cross, hit by each road's traffic until no heart is left.
//
// The traffic templates come from the content generator, written into a
// folder of the test's own and served in place of the third level.
#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Content.h"
#include "engine/core/World.h"
#include "engine/fx/LineRenderer.h"
#include "game/level/PlayerReferences.h"
#include "game/world/MovingObstacleSpawner.h"
#include "tests/integration/GameFixture.h"
#include "tests/support/TempDir.h"

extern char** environ;

namespace integration {
namespace {

constexpr int kServedLevel = 2;  // the third level: it has hearts and a timer
constexpr const char* kServedFile = "templates/levels/level3.json";

std::optional<std::string> ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs the traffic generator into `out`; true when it succeeded.
bool GenerateTraffic(const std::filesystem::path& out) {
    const std::string script = (engine::Content::Root() / "templates" / "gen_traffic.py").string();
    const std::string folder = out.string();
    std::vector<char*> argv{const_cast<char*>("python3"), const_cast<char*>(script.c_str()), const_cast<char*>("--out"),
                            const_cast<char*>(folder.c_str()), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, "python3", nullptr, nullptr, argv.data(), environ) != 0) return false;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

class TrafficLevels : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        ASSERT_TRUE(GenerateTraffic(generated_.path())) << "the traffic generator failed";
    }
    void TearDown() override {
        if (provider_) engine::Content::RemoveProvider(*provider_);
        engine::Content::ClearCache();
        GameFixture::TearDown();
    }

    // Serves the generated files, and the given generated level in place of the third level.
    void Serve(const std::string& level) {
        const std::filesystem::path root = generated_.path();
        provider_ = engine::Content::AddProvider([root, level](std::string_view file) -> std::optional<std::string> {
            if (file == kServedFile) return ReadFile(root / (level + ".json"));
            if (file.find("..") != std::string_view::npos) return std::nullopt;
            return ReadFile(root / std::string(file));
        });
        engine::Content::ClearCache();
        engine::Content::ClearIssues();
    }

    std::vector<game::MovingObstacleSpawner*> Spawners() const {
        return world_->FindObjectsOfType<game::MovingObstacleSpawner>();
    }
    void ExpectNoContentIssues() const {
        for (const engine::ContentIssue& issue : engine::Content::Issues())
            if (issue.file.find("traffic") != std::string::npos || issue.file.find("level3") != std::string::npos)
                ADD_FAILURE() << issue.file << " " << issue.path << ": " << issue.message;
    }

    testing_support::TempDir generated_{"tp-traffic"};
    std::optional<int> provider_;
};

TEST_F(TrafficLevels, TheDriverCrossesTheRoadAndParks) {
    Serve("templates/levels/traffic1");
    StartAtLevel(kServedLevel);
    ASSERT_TRUE(RunUntil([&] { return !Spawners().empty(); }, 2));
    ExpectNoContentIssues();
    game::MovingObstacleSpawner* spawner = Spawners().front();
    ASSERT_TRUE(spawner->hasUsablePath());
    ASSERT_TRUE(spawner->LineRenderer);
    EXPECT_EQ(spawner->LineRenderer->positionCount(), 40) << "the road is drawn";

    size_t mostOnTheRoad = 0;
    int lowestHealth = 3;
    engine::Ref<game::MovingObstacleSpawner> watched = spawner;
    const size_t before = results_.size();
    ASSERT_TRUE(RunUntil(
        [&] {
            if (watched) {
                mostOnTheRoad = std::max(mostOnTheRoad, watched->currentObjects.size());
                EXPECT_FALSE(watched->crashed) << "the driver crosses before the first vehicle comes";
            }
            if (game::PlayerReferences::instance)
                lowestHealth = std::min(lowestHealth, game::PlayerReferences::instance->playerHealth);
            return results_.size() > before;
        },
        120));
    const game::AutoplayResult& result = results_.back();
    EXPECT_TRUE(result.won);
    EXPECT_FALSE(result.stuck);
    EXPECT_GE(mostOnTheRoad, 1u) << "traffic was on the road during the run";
    EXPECT_EQ(lowestHealth, 3);
}

TEST_F(TrafficLevels, TrafficHittingAStandingTruckCostsAHeartPerRoadUntilTheRunFails) {
    Serve("templates/levels/traffic_crash");
    StartAtLevel(kServedLevel);
    driver_->drive = false;    // start, touch the wheel once, then stand where the roads cross
    driver_->collect = false;  // the run is reported as it ends, and the scene stays to be looked at
    ASSERT_TRUE(RunUntil([&] { return Spawners().size() == 3; }, 2));
    ExpectNoContentIssues();
    std::vector<engine::Ref<game::MovingObstacleSpawner>> spawners;
    for (auto* s : Spawners()) spawners.emplace_back(s);

    std::vector<int> health{3};
    const size_t before = results_.size();
    ASSERT_TRUE(RunUntil(
        [&] {
            if (game::PlayerReferences::instance && game::PlayerReferences::instance->playerHealth != health.back())
                health.push_back(game::PlayerReferences::instance->playerHealth);
            return results_.size() > before;
        },
        60));
    const game::AutoplayResult& result = results_.back();
    EXPECT_FALSE(result.won);
    EXPECT_EQ(result.failState, game::LevelFailState::NoLives);
    EXPECT_EQ(health, (std::vector<int>{3, 2, 1, 0})) << "one heart per contact";
    for (const auto& spawner : spawners) {
        ASSERT_TRUE(spawner);
        EXPECT_TRUE(spawner->crashed) << "each road's traffic stopped at its crash";
        EXPECT_FALSE(spawner->isActive);
    }
}

}  // namespace
}  // namespace integration
