/*
 * Shows or hides its object once, at Start, by looking up LevelManager's wrapped level index in
 * levelsToShow. LoadLevel must have set levelOrig by then, since it is 0 until that call.
 */
#include "game/level/LevelBasedObject.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "game/level/LevelManager.h"

namespace game {
namespace {
const bool registered = engine::RegisterComponent<LevelBasedObject>("LevelBasedObject")
                            .Field("levelsToShow", &LevelBasedObject::levelsToShow)
                            .Done();
}

void LevelBasedObject::Start() {
    // Without a LevelManager the scene counts as index 0. An empty list matches no level, so the
    // object is hidden.
    const int level = LevelManager::instance ? LevelManager::instance->levelOrig : 0;
    gameObject().SetActive(std::find(levelsToShow.begin(), levelsToShow.end(), level) != levelsToShow.end());
}

}  // namespace game
