/*
 * Copies fields of an advert into the smaller records used for display and for filtering, so these
 * do not depend on the queue's advert afterwards.
 */
#include "framework/crosspromo/AdData.h"

namespace Talvex::CrossPromo {

// The local asset paths are not carried over; AdObjectCore::For copies them into the ad object
// itself.
DisplayedAdInfo DisplayedAdInfo::From(const AdData& ad, std::string placement) {
    return DisplayedAdInfo{
        .placementIdentifier = std::move(placement),
        .creationId = ad.creationId,
        .promotedAppId = ad.internalIdentifier,
        .promotedAppName = ad.name,
        .clickTrackingUrl = ad.clickUrl,
        .impressionTrackingUrl = ad.impressionUrl,
        .promotedMediaType = ad.mediaType,
        .appStoreProductPageId = ad.appStoreProductPageId,
        .alternativeClickUrl = ad.alternativeClickUrl,
    };
}

AdFilterArgs AdFilterArgs::From(const AdData& ad) {
    return AdFilterArgs{.bundleId = ad.internalIdentifier,
                        .numericId = ad.internalIdentifier,
                        .advertisingIdentifier = {},
                        .idfv = {},
                        .name = ad.name};
}

}  // namespace Talvex::CrossPromo
