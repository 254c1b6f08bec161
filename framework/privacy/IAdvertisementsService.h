#pragma once
// The advertising identifier for those who need it (the cross-promotion ad server's connector).
#include "framework/privacy/AdvertisingIdentifierStatusProvider.h"

namespace Talvex::Advertisements {

class IAdvertisementsService {
public:
    virtual ~IAdvertisementsService() = default;
    // The platform's answer, or nullptr when there is no way to ask.
    virtual StatusFuture GetAdvertisingIdentifierStatusAsync() = 0;
};

}  // namespace Talvex::Advertisements
