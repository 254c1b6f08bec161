#pragma once
// Decides whether an advert may be shown on this device (its promoted game not installed).
#include "framework/crosspromo/AdData.h"

namespace Talvex::CrossPromo {

class IAdFilter {
public:
    virtual ~IAdFilter() = default;
    virtual void Initialize() = 0;
    virtual void Deinitialize() = 0;
    virtual bool CanShowAd(const AdFilterArgs& args) = 0;
};

}  // namespace Talvex::CrossPromo
