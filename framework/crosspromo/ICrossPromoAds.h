#pragma once
// What the advertising mechanisms ask of the cross-promotion service. The service registers
// itself under this interface, so a mechanism finds it with Core::GetService<ICrossPromoAds>()
// and a test can register a scripted source instead.
#include <memory>
#include <string>

#include "framework/crosspromo/AdUnit.h"
#include "framework/crosspromo/IAd.h"

namespace Talvex::CrossPromo {

class ICrossPromoAds {
public:
    virtual ~ICrossPromoAds();
    // Whether an advert of the unit could be handed out now (its default placement).
    virtual bool IsAdAvailable(AdUnit unit) = 0;
    // An advert of the unit for its default placement, or nullptr. For Rewarded the object is
    // an IRewardedAd.
    virtual std::shared_ptr<IAd> GetAd(AdUnit unit) = 0;
};

}  // namespace Talvex::CrossPromo
