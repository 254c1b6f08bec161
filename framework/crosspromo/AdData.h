#pragma once
// The records of the cross-promotion flow: one advert in a rotation queue (`AdData`), what a
// waterfall source hands to a unit controller (`WaterfallEntry`), what an ad object and the
// impression and click targets know of a displayed advert (`DisplayedAdInfo`), and what the
// filter is asked about (`AdFilterArgs`).
#include <map>
#include <string>

namespace Talvex::CrossPromo {

struct AdData {
    std::string internalIdentifier;  // the promoted game's package name; the filter's bundle id
    std::string name;
    std::string remoteHostAssetUrl;  // empty when the unit needs no host page
    std::string remoteContentAssetUrl;
    std::string impressionUrl;
    std::string clickUrl;
    std::string localContentAssetUrl;  // empty until downloaded
    std::string localHostAssetUrl;     // empty until downloaded
    std::string creationId;
    std::string mediaType;
    std::string appStoreProductPageId;
    std::string alternativeClickUrl;

    bool HostAssetReady() const { return remoteHostAssetUrl.empty() || !localHostAssetUrl.empty(); }
    bool ContentAssetReady() const { return remoteContentAssetUrl.empty() || !localContentAssetUrl.empty(); }
    bool IsReady() const { return HostAssetReady() && ContentAssetReady(); }
};

struct WaterfallEntry {
    std::string internalId;
    std::string targetPlacement;
    std::string hostAssetUrl;
    std::map<std::string, std::string> contentAssetsUrl;  // the content creative under "video"
    std::string impressionUrl;
    std::string clickUrl;
    std::string displayName;
    std::string creationId;
    std::string mediaType;
    std::string appStoreProductPageId;
    std::string alternativeClickUrl;
};

struct DisplayedAdInfo {
    std::string placementIdentifier;
    std::string creationId;
    std::string promotedAppId;
    std::string promotedAppName;
    std::string clickTrackingUrl;
    std::string impressionTrackingUrl;
    std::string promotedMediaType;
    std::string appStoreProductPageId;
    std::string alternativeClickUrl;

    // What an ad object shows for `ad` in `placement`.
    static DisplayedAdInfo From(const AdData& ad, std::string placement);
};

struct AdFilterArgs {
    std::string bundleId;
    std::string numericId;
    std::string advertisingIdentifier;
    std::string idfv;
    std::string name;

    // Both ids are the advert's internal identifier; the identifiers stay empty.
    static AdFilterArgs From(const AdData& ad);
};

}  // namespace Talvex::CrossPromo
