// The test network's scenario text, as it comes from the `--ads` option, a setting or a file.
//
// Properties, besides what the sanitizers catch: nothing escapes the parser; text it refuses gives
// an error and the default scenario; text it takes prints as a text that reads back as the same
// scenario and prints the same again.
#include <cstddef>
#include <cstdint>

#include "fuzz/FuzzSupport.h"
#include "platform/MediationScenario.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto result = platform::ParseMediationScenario(fuzz::AsText(data, size));
    if (!result.ok()) {
        fuzz::Check(result.scenario == platform::MediationScenario{},
                    "refused text left a scenario other than the default");
        return 0;
    }
    const std::string printed = result.scenario.ToText();
    const auto again = platform::ParseMediationScenario(printed);
    if (!again.ok()) fuzz::Fail("a printed scenario does not read back", again.error);
    if (!(again.scenario == result.scenario)) fuzz::Fail("a printed scenario reads as another", printed);
    fuzz::Check(again.scenario.ToText() == printed, "a scenario prints two ways");
    return 0;
}
