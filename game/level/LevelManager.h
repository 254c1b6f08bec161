#pragma once
// The level of this scene load: reads the stored level index, creates that
// level's template, keeps the five-cell progress strip, and advances or keeps
// the stored index (progress is never applied in place: the scene reloads).
#include <limits>
#include <string>
#include <utility>  // engine/core/Notification.h uses std::exchange
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/ContentFields.h"
#include "engine/core/Notification.h"
#include "engine/core/Object.h"

namespace game {

class LevelManager : public engine::Component {
public:
    static engine::Ref<LevelManager> instance;
    // The 0-based level index of this run (not wrapped; at most kMaxLevelIndex).
    static int currentLevel;
    static engine::Notification<> onLevelLoaded;
    static engine::Notification<> onProgressLevel;

    std::vector<engine::TemplateRef> levels;
    std::vector<engine::TemplateRef> Altlevels;
    std::string levelsId = "Level";
    int TestLevel = -1;  // 1-based level to play without touching progress; -1 = off
    int startValue = 0;
    int levelHere = 0;
    glm::vec4 currentLevelColor{1}, previousLevelColor{1}, nextLevelColor{1}, textColor{1};
    std::vector<engine::AssetName> level5PlusImage;
    int levelOrig = 0;  // the wrapped index that picked the template

    void LoadLevel(int levelNumber);
    void IncreaseLevel();
    void ResetLevel();
    void Reset();
    void SaveLevelProgress();
    // Reloads the running scene.
    static void LoadScene();
    void UpdateCanvas(int levelNumber = 0);

    // The level object created by LoadLevel (empty before, or if it failed).
    engine::GameObject* levelObject() const { return levelObject_.get(); }
    bool testLevelActive() const { return TestLevel != -1; }

    void Awake() override;
    void Start() override;

    static constexpr int kStripGroup = 5;
    static constexpr int kTargetFrameRate = 60;
    // The index stops growing here, so that every level's 1-based number (index + 1) is an int.
    static constexpr int kMaxLevelIndex = std::numeric_limits<int>::max() - 1;
    static constexpr int kMaxLevelNumber = kMaxLevelIndex + 1;

private:
    // TestLevel as a 0-based index, guarded against values below 1.
    int TestLevelIndex() const;
    // A stored index, brought down to kMaxLevelIndex (with a warning) when past it.
    static int SaturatedIndex(int stored);
    engine::Ref<engine::GameObject> levelObject_;
};

}  // namespace game
