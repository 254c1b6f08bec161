#pragma once
// The world map shown every fifth level: the camera starts at the last
// world reached and flies to the newly unlocked one; the HUD is hidden while
// it shows, and the new-world screen ends it (its button calls OnClickNext).
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/graphics/Camera.h"
#include "engine/ui/WorldLabel.h"

namespace game {

// A world's labels on the map.
class UiWorldInfoDisplay : public engine::Component {
public:
    engine::Ref<engine::ui::WorldLabel> title;
    engine::Ref<engine::ui::WorldLabel> levelNumber;
    engine::Ref<engine::ParticleSystem> unlockParticles;

    void Refresh(const std::string& titleText, int levelNum, bool isUnlocked, bool isNewUnlock,
                 engine::GameObject* lookTarget);
    void playUnlockSequence();
};

struct LevelDisplay {
    std::string displayName;
    int fromLevel = 0;  // 0-based first level of the world
    engine::Ref<UiWorldInfoDisplay> infoDisplay;
    engine::Ref<engine::GameObject> camTarget;
};

class LevelMapDisplay : public engine::Component {
public:
    static engine::Ref<LevelMapDisplay> instance;
    // The world shown last (process-wide: the map opens from there next time); empty before the first map.
    static LevelDisplay lastDisplay;

    engine::Ref<engine::Camera> cam;
    engine::Ref<engine::GameObject> levelContainer;
    std::vector<LevelDisplay> levelDisplays;

    static constexpr float kFlyDelay = 2.0f;
    static constexpr float kFlySeconds = 1.0f;
    static constexpr float kUnlockDelay = 1.0f;

    void Refresh();
    void OnClickNext();

    // The entries for level c: the last with fromLevel <= c and the last with fromLevel < c (-1 when none).
    static std::pair<int, int> DisplaysFor(const std::vector<LevelDisplay>& displays, int c);

    void Awake() override;

private:
    void FlyTo(int displayIndex);
};

}  // namespace game
