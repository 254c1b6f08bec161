#include "sdk/core/ABTestManager.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/ProcessState.h"
#include "sdk/core/RemoteParameters.h"

namespace Zentari::HyperCasual {

bool ABTestManager::useAlternateButtonPlacements = false;
bool ABTestManager::useAltSteering = false;
bool ABTestManager::useAlternateFirstLevels = false;
bool ABTestManager::useParkingGuide = false;
bool ABTestManager::useDynamicCamera = false;

namespace {
const bool registered = engine::RegisterComponent<ABTestManager>("ABTestManager").Done();
const engine::ProcessState::Entry kReset{"sdk.ab-tests", [] { ABTestManager::ResetFlags(); }};
}  // namespace

const std::array<ABTestManager::Switch, 5>& ABTestManager::Switches() {
    static const std::array<Switch, 5> switches{{
        {"USE_ALTERNATE_BUTTON_PLACEMENTS", &useAlternateButtonPlacements, false},
        {"USE_ALT_STEERING", &useAltSteering, false},
        {"USE_ALT_FIRST_LEVELS", &useAlternateFirstLevels, false},
        {"USE_PARKING_GUIDE", &useParkingGuide, false},
        {"USE_ALT_CAMERA", &useDynamicCamera, true},
    }};
    return switches;
}

void ABTestManager::ResetFlags() {
    for (const Switch& s : Switches()) *s.flag = false;
}

void ABTestManager::Start() {
    if (SDKManager::RemoteParameters::isFirebaseRemoteConfigReady) {
        ReadSwitches();
        return;
    }
    // Owner-bound: the handler goes with this component.
    SDKManager::RemoteParameters::onRemoteConfigFetched.Subscribe(this, [this] { ReadSwitches(); });
}

void ABTestManager::ReadSwitches() {
    if (isDestroying() || !gameObject().activeInHierarchy()) return;
    const auto& switches = Switches();
    for (size_t i = 0; i < switches.size(); ++i) {
        if (polling_[i]) continue;  // an earlier read is still polling this key
        polling_[i] = true;
        StartCoroutine(Poll(switches[i]));
    }
}

engine::Routine ABTestManager::Poll(Switch s) {
    for (;;) {
        const auto text = SDKManager::RemoteParameters::GetText(s.key);
        const auto value = text ? SDKManager::RemoteParameters::ParseBool(*text) : std::nullopt;
        *s.flag = value.value_or(s.defaultValue);
        if (text) break;
        co_await engine::WaitRealtime(1.0);
    }
    for (size_t i = 0; i < Switches().size(); ++i)
        if (Switches()[i].flag == s.flag) polling_[i] = false;
}

}  // namespace Zentari::HyperCasual
