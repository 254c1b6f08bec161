/*
 * Picks the level for a scene load, creates its template and paints the progress strip. Start
 * appends the pack's levels, settles currentLevel from the test setting or the settings store, and
 * passes it to LoadLevel, which wraps it to the list and raises onLevelLoaded; UpdateCanvas then
 * paints from startValue and levelHere. currentLevel is static and stays unwrapped, while
 * levelOrig holds the wrapped index. IncreaseLevel moves the index but creates no level, so the
 * next one appears once LoadScene has brought a new Start.
 */
#include "game/level/LevelManager.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Content.h"
#include "engine/core/Log.h"
#include "engine/core/SettingsStore.h"
#include "engine/core/World.h"
#include "engine/ui/ComponentAction.h"
#include "engine/ui/Graphic.h"
#include "framework/host/Core.h"
#include "game/host/LevelPack.h"
#include "game/level/UIRefs.h"
#include "sdk/core/ABTestManager.h"

namespace game {

engine::Ref<LevelManager> LevelManager::instance;
int LevelManager::currentLevel = 0;
engine::Notification<> LevelManager::onLevelLoaded;
engine::Notification<> LevelManager::onProgressLevel;

namespace {
const bool registered = engine::RegisterComponent<LevelManager>("LevelManager")
                            .Field("levels", &LevelManager::levels)
                            .Field("Altlevels", &LevelManager::Altlevels)
                            .Field("levelsId", &LevelManager::levelsId)
                            .Field("TestLevel", &LevelManager::TestLevel)
                            .Field("startValue", &LevelManager::startValue)
                            .Field("levelHere", &LevelManager::levelHere)
                            .Field("currentLevelColor", &LevelManager::currentLevelColor)
                            .Field("previousLevelColor", &LevelManager::previousLevelColor)
                            .Field("nextLevelColor", &LevelManager::nextLevelColor)
                            .Field("textColor", &LevelManager::textColor)
                            .Field("level5PlusImage", &LevelManager::level5PlusImage)
                            .Done();
const bool actions = engine::ui::RegisterAction<LevelManager>("IncreaseLevel", &LevelManager::IncreaseLevel) &&
                     engine::ui::RegisterAction<LevelManager>("ResetLevel", &LevelManager::ResetLevel) &&
                     engine::ui::RegisterAction<LevelManager>("Reset", &LevelManager::Reset);
}  // namespace

void LevelManager::Awake() { instance = this; }

int LevelManager::TestLevelIndex() const {
    // Only -1 turns the test level off, so 0 and values below -1 still count as active and end up
    // here as index 0.
    if (TestLevel < 1) {
        engine::Log::Warning("LevelManager: TestLevel {} is not a level number (they start at 1); playing level 1",
                             TestLevel);
        return 0;
    }
    return TestLevel - 1;
}

// The pack's levels have to be in the list before LoadLevel runs, because the wrap there depends
// on the list's final size.
void LevelManager::Start() {
    // A level pack's levels follow the built-in ones; read when the scene loads. While the pack is
    // absent, a stored level past the built-in ones wraps as any level past the list does.
    if (const auto pack = Talvex::Core::GetService<LevelPack>())
        for (const std::string& name : pack->LevelTemplates()) levels.push_back({name});
    // The frame rate is the program's to pace (the engine never reads a clock);
    // it runs at kTargetFrameRate.
    engine::SettingsStore& store = engine::Settings::Get();
    // Worked out once and reused below, since every call with a bad TestLevel logs the warning
    // again.
    const int testIndex = testLevelActive() ? TestLevelIndex() : 0;
    if (testLevelActive()) {
        currentLevel = testIndex;
    } else if (store.HasKey(levelsId)) {
        currentLevel = SaturatedIndex(store.GetInt(levelsId, 0));
    } else {
        currentLevel = 0;
        SaveLevelProgress();
    }
    LoadLevel(currentLevel);

    // Read again (the first start has just written it); a value past the last index was reported above.
    int level = testLevelActive() ? testIndex : std::min(store.GetInt(levelsId, 0), kMaxLevelIndex);
    if (level < 0) level = 0;  // already reported by LoadLevel
    // Integer division finds the first index of the five-level group: index 7 gives 5, so a
    // five-cell strip covers indices 5 to 9, which are levels 6 to 10.
    startValue = (level / kStripGroup) * kStripGroup;
    levelHere = level;
    UpdateCanvas(currentLevel);
}

void LevelManager::LoadLevel(int levelNumber) {
    if (levelNumber < 0) {
        engine::Log::Warning("LevelManager: level index {} is negative; playing level 1", levelNumber);
        levelNumber = 0;
    }
    const int n = static_cast<int>(levels.size());
    // Only the local copy wraps: with 12 levels, index 14 plays index 2 while currentLevel stays
    // 14. An empty list skips the modulo, which would divide by zero.
    if (n > 0 && levelNumber >= n) levelNumber %= n;

    const engine::TemplateRef* chosen = nullptr;
    // The alternate list is indexed with the already wrapped number. Indices past its end leave
    // chosen null and fall back to the normal list below.
    if (Zentari::HyperCasual::ABTestManager::useAlternateFirstLevels) {
        if (Altlevels.empty())
            engine::Log::Warning("LevelManager: alternate first levels are on but Altlevels is empty");
        else if (static_cast<size_t>(levelNumber) < Altlevels.size())
            chosen = &Altlevels[static_cast<size_t>(levelNumber)];
    }
    if (!chosen) {
        if (n == 0) {
            engine::Log::Error("LevelManager: no level templates in 'levels'");
        } else {
            chosen = &levels[static_cast<size_t>(levelNumber)];
        }
    }

    // Set before the template is created and before onLevelLoaded is raised, so code run by either
    // can already read the index of this level.
    levelOrig = levelNumber;
    if (chosen) {
        if (chosen->empty()) {
            engine::Log::Error("LevelManager: level {} has no template", levelNumber + 1);
        } else if (engine::GameObject* level = engine::Content::Instantiate(world(), chosen->name)) {
            levelObject_ = level;
        } else {
            engine::Log::Error("LevelManager: could not create level template '{}'", chosen->name);
        }
    }
    // Raised even when no level object could be created, so a listener has to allow for
    // levelObject() being null.
    onLevelLoaded.Raise();
}

int LevelManager::SaturatedIndex(int stored) {
    if (stored <= kMaxLevelIndex) return stored;
    engine::Log::Warning("LevelManager: stored level index {} is past the last one; playing index {}", stored,
                         kMaxLevelIndex);
    return kMaxLevelIndex;
}

void LevelManager::IncreaseLevel() {
    // Testing before adding keeps the index at kMaxLevelIndex, so that index + 1, the number shown
    // to the player, never overflows an int.
    if (currentLevel < kMaxLevelIndex)
        currentLevel += 1;
    else
        engine::Log::Warning("LevelManager: the level index is at its largest ({}) and stays there", currentLevel);
    // A test run moves currentLevel in memory only: nothing is stored, and listeners to
    // onProgressLevel hear nothing.
    if (testLevelActive()) return;
    SaveLevelProgress();
    onProgressLevel.Raise();
}

void LevelManager::ResetLevel() {
    // Stores the current index again without changing it, so the same level comes up after a
    // reload.
    if (!testLevelActive()) SaveLevelProgress();
}

void LevelManager::Reset() {
    currentLevel = 0;
    SaveLevelProgress();
}

void LevelManager::SaveLevelProgress() { engine::Settings::Get().SetInt(levelsId, currentLevel); }

void LevelManager::LoadScene() {
    engine::World* world = engine::World::Current();
    if (!world) return;
    if (world->sceneName().empty()) {
        engine::Log::Error("LevelManager: no scene was loaded, nothing to reload");
        return;
    }
    world->LoadScene(world->sceneName());
}

void LevelManager::UpdateCanvas(int /*levelNumber*/) {
    UIRefs* refs = UIRefs::Find();
    if (!refs) return;
    const size_t cells = refs->levelProgressionImages.size();
    // With startValue 5 and levelHere 7, five cells are numbered 6 to 10: the first two take the
    // previous colour, the third the current one and the rest the next one. Text and image are
    // separate lists, and a missing entry in either just skips that part.
    for (size_t i = 0; i < cells; ++i) {
        // Wide: the last group's cells run past the largest int.
        const long long b = static_cast<long long>(startValue) + static_cast<long long>(i);
        engine::ui::Text* label = i < refs->levelProgressionText.size() ? refs->levelProgressionText[i].get() : nullptr;
        engine::ui::Image* image = refs->levelProgressionImages[i].get();
        if (label) {
            label->SetText(std::to_string(b + 1));
            label->color = textColor;
        }
        if (image)
            image->color = b == levelHere ? currentLevelColor : b < levelHere ? previousLevelColor : nextLevelColor;
        // From here on only the last cell is handled, and its number and colour from above are
        // replaced.
        if (i + 1 != cells) continue;

        // The last cell stands for the group's milestone.
        if (label) label->SetText("");
        // A group that runs past the end of the list takes its picture from the wrapped level
        // instead. With 12 levels and index 13, the last cell is 14, levelOrig is 1 and the group
        // is 0; with 20 levels the same index gives group 2.
        const int group =
            b < static_cast<long long>(levels.size()) ? startValue / kStripGroup : levelOrig / kStripGroup;
        if (image) {
            if (group >= 0 && static_cast<size_t>(group) < level5PlusImage.size())
                image->sprite = level5PlusImage[static_cast<size_t>(group)];
            else
                engine::Log::Warning("LevelManager: no level5PlusImage for level group {} ({} pictures)", group,
                                     level5PlusImage.size());
            // White replaces the progress colour set above, so the milestone picture is not tinted
            // by it.
            image->color = glm::vec4(1);
        }
    }
}

}  // namespace game
