#pragma once
// What consent views are given and answer.
#include <optional>
#include <string>
#include <vector>

#include "framework/privacy/ConsentType.h"

namespace Talvex::Privacy {

struct ConsentState {
    ConsentType consentType = ConsentType::None;  // a single type
    ConsentStatus consentStatus = ConsentStatus::Unknown;

    friend bool operator==(const ConsentState&, const ConsentState&) = default;
};

// Error: absent (or empty) on success. ConsentsStates: the new states, absent on error.
struct ConsentViewResult {
    std::optional<std::string> Error;
    std::optional<std::vector<ConsentState>> ConsentsStates;

    bool Failed() const { return Error && !Error->empty(); }
    static ConsentViewResult Failure(std::string error) { return {std::move(error), std::nullopt}; }
    static ConsentViewResult Success(std::vector<ConsentState> states) { return {std::nullopt, std::move(states)}; }
};

}  // namespace Talvex::Privacy
