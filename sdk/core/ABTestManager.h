#pragma once
// The A/B-test switches of the remote configuration as static flags that the
// game reads when it needs them (a level loaded before the fetch sees the
// defaults). A scene component reads them once the remote parameters are
// ready and, for each key not present yet, reads it again every second
// (through the delayed-call facility) until it arrives or the component goes.
#include <array>

#include "engine/core/Component.h"

namespace Zentari::HyperCasual {

class ABTestManager : public engine::Component {
public:
    static bool useAlternateButtonPlacements;  // "USE_ALTERNATE_BUTTON_PLACEMENTS", default false
    static bool useAltSteering;                // "USE_ALT_STEERING", default false
    static bool useAlternateFirstLevels;       // "USE_ALT_FIRST_LEVELS", default false
    static bool useParkingGuide;               // "USE_PARKING_GUIDE", default false
    static bool useDynamicCamera;              // "USE_ALT_CAMERA", default true once read

    struct Switch {
        const char* key;
        bool* flag;
        bool defaultValue;
    };
    // The readers, in the order they run.
    static const std::array<Switch, 5>& Switches();
    // Puts every flag back to its state at process start (tests).
    static void ResetFlags();

    void Start() override;

private:
    void ReadSwitches();
    void Read(const Switch& s);
};

}  // namespace Zentari::HyperCasual
