/*
 * Copies remote switches into static flags. Start reads the whole table at once if the remote
 * parameters are ready; otherwise it waits for the fetch notification and reads then. Read handles
 * one switch and, while its key is missing, schedules itself again, so a late key does not hold up
 * the others. The flags are static and outlive the component.
 */
#include "sdk/core/ABTestManager.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/ProcessState.h"
#include "framework/utility/CInvoker.h"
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
constexpr float kPollSeconds = 1.0f;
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
    // Uses false, not defaultValue: useDynamicCamera is false until the first read, even though
    // its default is true.
    for (const Switch& s : Switches()) *s.flag = false;
}

void ABTestManager::Start() {
    if (SDKManager::RemoteParameters::IsRemoteConfigReady()) {
        ReadSwitches();
        return;
    }
    // Owner-bound: the handler goes with this component.
    SDKManager::RemoteParameters::onRemoteConfigFetched.Subscribe(this, [this] { ReadSwitches(); });
}

void ABTestManager::ReadSwitches() {
    if (isDestroying()) return;
    for (const Switch& s : Switches()) Read(s);
}

// The value is stored even when the key was not found, and only then is another try scheduled for
// this one switch.
void ABTestManager::Read(const Switch& s) {
    if (isDestroying()) return;
    const auto [found, value] = SDKManager::RemoteParameters::GetParameter(s.key, s.defaultValue);
    *s.flag = value;
    if (found) return;
    // Owner-bound: a destroyed component stops polling.
    Talvex::CInvoker::InvokeDelayed(
        this, [this, s] { Read(s); }, kPollSeconds, "");
}

}  // namespace Zentari::HyperCasual
