// What a player hears, as the headless recorder saw it: level 1 played by the
// driver sounds its engine (following the revs), the coins and the win; and
// the game's loops are clean and play round without a click.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/fx/Audio.h"
#include "engine/physics/Rigidbody.h"
#include "engine/vehicle/PlayerVehicle.h"
#include "engine/vehicle/VehicleController.h"
#include "game/art/Clips.h"
#include "game/vehicle/TruckEvents.h"
#include "tests/integration/GameFixture.h"

namespace integration {
namespace {

using Stats = engine::RecordingAudioBackend::ClipStats;

class LevelSounds : public GameFixture {
protected:
    const Stats* Played(const char* clip) const {
        engine::RecordingAudioBackend* recorder = engine::AudioSystem::Of(*world_).recording();
        return recorder ? recorder->Stats(clip) : nullptr;
    }
};

TEST_F(LevelSounds, TheFirstLevelSoundsItsEngineCoinsAndWin) {
    StartAtLevel(0);
    const game::AutoplayResult result = PlayOne();
    ASSERT_TRUE(result.won);
    ASSERT_NE(engine::AudioSystem::Of(*world_).recording(), nullptr) << "headless runs record";

    const Stats* engineLoop = Played("engine");
    ASSERT_NE(engineLoop, nullptr) << "the engine runs";
    // Idling at 700 rpm is pitch 0.7; driving off revs it up.
    EXPECT_NEAR(engineLoop->minPitch, 0.7f, 0.1f);
    EXPECT_GT(engineLoop->maxPitch, engineLoop->minPitch + 0.3f) << "the note follows the revs";
    EXPECT_GT(engineLoop->maxVolume, engineLoop->minVolume) << "louder on the throttle";
    EXPECT_NE(Played("tyres"), nullptr);
    EXPECT_NE(Played("music"), nullptr);

    const Stats* win = Played("win");
    ASSERT_NE(win, nullptr);
    EXPECT_EQ(win->plays, 1u);
    EXPECT_EQ(Played("fail"), nullptr);
    EXPECT_NE(Played("coin"), nullptr) << "the reward's coins";
}

TEST_F(LevelSounds, FallingOffTheMapSoundsTheFailAndStopsTheEngine) {
    StartAtLevel(0, false);
    ASSERT_TRUE(RunUntil([] { return game::TruckEvents::InPlay; }, 20));
    engine::vehicle::VehicleController* truck = engine::vehicle::PlayerVehicle::Active();
    ASSERT_NE(truck, nullptr);
    RunFor(0.5);
    ASSERT_NE(Played("engine"), nullptr);
    EXPECT_EQ(Played("fail"), nullptr);
    truck->rigidbody()->SetPosition(truck->transform().position() + glm::vec3(0, -30, 0));
    ASSERT_TRUE(RunUntil([] { return !game::TruckEvents::InPlay; }, 2));
    RunFor(0.5);
    const Stats* fail = Played("fail");
    ASSERT_NE(fail, nullptr);
    EXPECT_EQ(fail->plays, 1u);
    EXPECT_EQ(Played("win"), nullptr);
    // The frozen truck's engine is off, and so is its sound.
    engine::RecordingAudioBackend* recorder = engine::AudioSystem::Of(*world_).recording();
    std::vector<engine::VoiceId> engineVoices;
    bool stopped = false;
    for (const auto& call : recorder->calls()) {
        using Kind = engine::RecordingAudioBackend::Call::Kind;
        if (call.kind == Kind::Play && call.clip == "engine") engineVoices.push_back(call.voice);
        if (call.kind == Kind::Stop && !engineVoices.empty() && call.voice == engineVoices.back()) stopped = true;
    }
    EXPECT_TRUE(stopped);
}

TEST(GameLoops, EveryLoopIsCleanAndPlaysRoundWithoutAClick) {
    for (const std::string& name : game::art::LoopClipNames()) {
        SCOPED_TRACE(name);
        const std::vector<float> s = game::art::SynthesizeClip(name, game::art::kClipRate);
        ASSERT_GT(s.size(), 1000u);
        float peak = 0, energy = 0, largestStep = 0;
        for (size_t i = 0; i < s.size(); ++i) {
            ASSERT_TRUE(std::isfinite(s[i]));
            peak = std::max(peak, std::abs(s[i]));
            energy += s[i] * s[i];
            if (i > 0) largestStep = std::max(largestStep, std::abs(s[i] - s[i - 1]));
        }
        EXPECT_LE(peak, 0.9f + 1e-4f) << "never clips";
        EXPECT_GT(std::sqrt(energy / static_cast<float>(s.size())), 0.02f) << "audible";
        // Round the seam the wave moves no more than it does anywhere inside the loop.
        EXPECT_LE(std::abs(s.front() - s.back()), largestStep * 1.05f);
    }
}

// The engine's note is its firing rate: 50 pulses a second at the loop's
// 1000 rpm, so it repeats every 20 ms; at 2000 rpm the pitch is 2 and it
// repeats every 10 ms.
TEST(GameLoops, TheEngineLoopRepeatsAtItsFiringRate) {
    const std::vector<float> s = game::art::SynthesizeClip("engine", game::art::kClipRate);
    const auto period = static_cast<size_t>(game::art::kClipRate / (game::art::kEngineLoopRpm / 60.0f * 3.0f));
    ASSERT_EQ(period, 882u);
    ASSERT_EQ(s.size() % period, 0u) << "a whole number of pulses";
    auto correlation = [&](size_t lag) {
        double sum = 0, norm = 0;
        for (size_t i = 0; i < s.size(); ++i) {
            sum += s[i] * s[(i + lag) % s.size()];
            norm += s[i] * s[i];
        }
        return sum / norm;
    };
    const double atPeriod = correlation(period);
    EXPECT_GT(atPeriod, 0.9);
    // No shorter or slightly longer repeat matches as well: the note is the firing rate.
    for (size_t lag = period / 4; lag < period * 3 / 2; ++lag)
        if (lag < period * 95 / 100 || lag > period * 105 / 100) {
            ASSERT_LT(correlation(lag), atPeriod) << lag;
        }
}

}  // namespace
}  // namespace integration
