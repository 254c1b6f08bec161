/*
 * Turns the hearts and seconds left into two bonuses of 0 to 100, measured against values captured
 * at the start of the run. Awake tries the capture and Update repeats it until PlayerReferences
 * exists; after that the starting values stay fixed. The static score calls find the tracker
 * through _instance or create one, then pass its starting values to Score.
 */
#include "game/level/LevelScoreTracker.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/level/HalfToEven.h"

namespace game {

engine::Ref<LevelScoreTracker> LevelScoreTracker::_instance;

namespace {
const bool registered = engine::RegisterComponent<LevelScoreTracker>("LevelScoreTracker").Done();

// round(numerator / denominator) within 0..100; 0 when there is nothing to measure against.
int Bonus(double numerator, double denominator) {
    // Written as a negated comparison so that NaN is turned away too, along with zero and negative
    // starting values.
    if (!(denominator > 0)) return 0;
    const double rounded = RoundHalfToEven(numerator / denominator);
    if (!(rounded > 0)) return 0;  // also NaN
    // The limit is checked before the cast, because converting a double too large for int is
    // undefined behaviour.
    return rounded >= 100 ? 100 : static_cast<int>(rounded);
}
}  // namespace

void LevelScoreTracker::Awake() {
    _instance = this;
    TryCapture();
}

void LevelScoreTracker::Update() {
    if (!captured_) TryCapture();
}

void LevelScoreTracker::OnDestroy() {
    // Clears the pointer only if it still refers to this tracker, so a newer one that has
    // registered itself is kept.
    if (_instance.get() == this) _instance = nullptr;
}

void LevelScoreTracker::TryCapture() {
    PlayerReferences* run = PlayerReferences::instance.get();
    if (!run) return;
    references = run;
    startLives = run->playerHealth;
    startTimer = run->GameTimer;
    captured_ = true;
}

ScoreBreakDown LevelScoreTracker::Score(int startLives, float startTimer, int currentLives, float currentTime) {
    // Multiplying first keeps exact halves exact (1 of 40 hearts is 2.5, not 2.5000000000000004).
    return ScoreBreakDown(Bonus(currentLives * 100.0, startLives),
                          Bonus(static_cast<double>(currentTime) * 100.0, startTimer));
}

LevelScoreTracker* LevelScoreTracker::InstanceOrCreate() {
    if (LevelScoreTracker* tracker = Instance()) return tracker;
    engine::World* world = engine::World::Current();
    if (!world) {
        engine::Log::Error("LevelScoreTracker: no running world to create the tracker in");
        return nullptr;
    }
    return world->CreateObject("LevelScoreTracker")->AddComponent<LevelScoreTracker>();
}

ScoreBreakDown LevelScoreTracker::GetScore(int currentLives, float currentTime) {
    LevelScoreTracker* tracker = InstanceOrCreate();
    if (!tracker) return Score(0, PlayerReferences::kNoTimeLimit, currentLives, currentTime);
    return Score(tracker->startLives, tracker->startTimer, currentLives, currentTime);
}

ScoreBreakDown LevelScoreTracker::GetScoreNow() {
    LevelScoreTracker* tracker = InstanceOrCreate();
    // The run that was captured comes first, so the current and starting values belong to the same
    // vehicle.
    PlayerReferences* run =
        tracker && tracker->references ? tracker->references.get() : PlayerReferences::instance.get();
    if (!run) {
        engine::Log::Warning("LevelScoreTracker: no vehicle run state to score");
        return GetScore(0, 0);
    }
    // A countdown that has gone below zero counts as no time left.
    return GetScore(run->playerHealth, std::max(run->GameTimer, 0.0f));
}

}  // namespace game
