#pragma once
// A way of asking the player for consents (a popup, a screen). The consent service makes a fresh
// view for every use.
#include <vector>

#include "framework/privacy/ConsentState.h"
#include "framework/privacy/Future.h"

namespace Talvex::Privacy {

class IConsentView {
public:
    virtual ~IConsentView() = default;
    // The types this view can ask for.
    virtual ConsentType SupportedConsentTypes() const = 0;
    // Asks about the given types (their current states); answers their new states.
    virtual Future<ConsentViewResult> Show(std::vector<ConsentState> consentsStates) = 0;
};

}  // namespace Talvex::Privacy
