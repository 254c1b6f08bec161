#pragma once
// Scores a won level against the hearts and the countdown the run started
// with. The tracker lives with the scene and captures the vehicle's run state
// once, the first time it exists; a revive restores hearts in the run state
// but not here, so the lives bonus is measured against the start of the run.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/level/PlayerReferences.h"
#include "game/level/ScoreBreakDown.h"

namespace game {

class LevelScoreTracker : public engine::Component {
public:
    static engine::Ref<LevelScoreTracker> _instance;
    // The scene's tracker, or nullptr.
    static LevelScoreTracker* Instance() { return _instance.get(); }

    engine::Ref<PlayerReferences> references;
    int startLives = 0;
    float startTimer = PlayerReferences::kNoTimeLimit;

    // The breakdown for the hearts and seconds left. Without a tracker in the
    // scene one is created on an object named "LevelScoreTracker", and it
    // captures the run state as it is at that moment.
    static ScoreBreakDown GetScore(int currentLives, float currentTime);
    // GetScore with the hearts and the (non-negative) seconds left now.
    static ScoreBreakDown GetScoreNow();
    // The breakdown itself: each bonus is rounded halves to even and kept in
    // 0..100, and a bonus whose starting value is 0 or less is 0.
    static ScoreBreakDown Score(int startLives, float startTimer, int currentLives, float currentTime);

    bool tracking() const { return !captured_; }

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    static LevelScoreTracker* InstanceOrCreate();
    void TryCapture();
    bool captured_ = false;
};

}  // namespace game
