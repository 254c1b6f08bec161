/*
 * Registers the UI fields under fixed names and gives other code one way to reach them. UIManager
 * and PlayerReferences call Find and then use the fields directly, so a field left empty in the
 * scene stays an empty reference that its user has to check.
 */
#include "game/level/UIRefs.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/World.h"

namespace game {
namespace {
// The strings are the names the registry knows the fields by, separate from the C++ members, so
// renaming a member does not rename its entry. The two heart lists belong together by position:
// UIManager swaps a heart for the empty icon with the same index.
const bool registered = engine::RegisterComponent<UIRefs>("UIRefs")
                            .Field("levelCompletePanel", &UIRefs::levelCompletePanel)
                            .Field("levelFailPanel", &UIRefs::levelFailPanel)
                            .Field("levelStartPanel", &UIRefs::levelStartPanel)
                            .Field("tutorial", &UIRefs::tutorial)
                            .Field("gamePlayPanel", &UIRefs::gamePlayPanel)
                            .Field("restartButton", &UIRefs::restartButton)
                            .Field("nextLevelButton", &UIRefs::nextLevelButton)
                            .Field("levelText", &UIRefs::levelText)
                            .Field("coinsText", &UIRefs::coinsText)
                            .Field("coinsUnavailableText", &UIRefs::coinsUnavailableText)
                            .Field("powerBar", &UIRefs::powerBar)
                            .Field("levelTextParent", &UIRefs::levelTextParent)
                            .Field("backGround", &UIRefs::backGround)
                            .Field("hearts", &UIRefs::hearts)
                            .Field("emptyHearts", &UIRefs::emptyHearts)
                            .Field("levelProgressionImages", &UIRefs::levelProgressionImages)
                            .Field("levelProgressionText", &UIRefs::levelProgressionText)
                            .Field("slider", &UIRefs::slider)
                            .Field("steeringWheelImage", &UIRefs::steeringWheelImage)
                            .Done();
}

// Returns null both when no world is running and when the world has no registry. Each call
// searches the world, so code that needs it often should keep the result, as UIManager does.
UIRefs* UIRefs::Find() {
    engine::World* world = engine::World::Current();
    return world ? world->FindObjectOfType<UIRefs>(true) : nullptr;
}

}  // namespace game
