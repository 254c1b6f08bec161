#include "game/screens/AndroidSpecificUI.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "sdk/core/RemoteParameters.h"
#include "sdk/core/SDKManager.h"

namespace game {
namespace {
const bool registered = engine::RegisterComponent<AndroidSpecificUI>("AndroidSpecificUI").Done();
}  // namespace

void AndroidSpecificUI::Start() {
    if (SDKManager::RemoteParameters::IsRemoteConfigReady()) {
        Refresh();
        return;
    }
    // Dropped with this component, so a configuration that arrives after it is gone changes nothing.
    SDKManager::RemoteParameters::onRemoteConfigFetched.Subscribe(this, [this] { Refresh(); });
}

void AndroidSpecificUI::Refresh() {
    if (Zentari::HyperCasual::SDKManager::reviewMode) return;
    engine::Log::Info("Checking Review Mode: False");
    gameObject().SetActive(false);
}

}  // namespace game
