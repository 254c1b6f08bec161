/*
 * Waits in a coroutine until the end of the first frame and then disables the layout group on the
 * same object.
 */
#include "game/world/AutoDisableLayoutGroup.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/ui/LayoutGroup.h"

namespace game {
namespace {
const bool registered = engine::RegisterComponent<AutoDisableLayoutGroup>("AutoDisableLayoutGroup").Done();
}

void AutoDisableLayoutGroup::Start() { StartCoroutine(DisableAtEndOfFrame()); }

engine::Routine AutoDisableLayoutGroup::DisableAtEndOfFrame() {
    co_await engine::EndOfFrame();
    // Disabling it sooner could leave the children unarranged. An object without a layout group is
    // left as it is.
    if (auto* group = gameObject().GetComponent<engine::ui::LayoutGroup>()) group->SetEnabled(false);
}

}  // namespace game
