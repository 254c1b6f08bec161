#pragma once
// The view configured for the advertising identifier. Its status comes from the platform's
// limit-tracking setting, so this view changes nothing: it answers the states it was given, at once.
#include "framework/privacy/IConsentView.h"

namespace Talvex::Privacy {

class AdvertisingIdentifierConsentView final : public IConsentView {
public:
    static constexpr const char* kTypeName = "AdvertisingIdentifierConsentView";

    ConsentType SupportedConsentTypes() const override { return ConsentType::AdvertisingIdentifier; }
    Future<ConsentViewResult> Show(std::vector<ConsentState> consentsStates) override {
        return Future<ConsentViewResult>::FromResult(ConsentViewResult::Success(std::move(consentsStates)));
    }
};

}  // namespace Talvex::Privacy
