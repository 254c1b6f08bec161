#pragma once
// The "CrossPromo.Plovo" node: where the maker's ad server is and which units to ask it for.
#include <string>

#include "framework/config/ConfigNodeReader.h"

namespace Talvex::CrossPromo {

inline constexpr const char* kPlovoNodeKey = "CrossPromo.Plovo";
// Stands for a missing advertising identifier in every request.
inline constexpr const char* kDefaultIdfa = "00000000-0000-0000-0000-000000000000";

struct PlovoConfigNode {
    static constexpr const char* kDefaultServiceUrl = "https://ads.truckpark.example.com/";
    static constexpr const char* kRetiredServiceUrl = "http://ads.truckpark.example.com/";

    std::string Key = kPlovoNodeKey;
    std::string serviceUrl = kDefaultServiceUrl;
    std::string appStoreId;
    bool useDifferentAppIdInEditor = false;
    std::string applicationIdentifier;
    std::string editorIdfa = "11122233-0000-0000-0000-000000000000";
    std::string bannerHtmlContainer = "https://cdn.truckpark.example.com/crosspromo/banner.html";
    bool queryForBanners = true;
    bool queryForEmbeddedSquare = true;
    bool queryForInterstitials = true;
    bool queryForRewarded = true;

    void Read(const ConfigNodeReader& reader);
    // The plain-http form of the default address becomes the https one; answers whether it did.
    bool UpgradeVersion();
    bool QueriesAnyUnit() const {
        return queryForBanners || queryForEmbeddedSquare || queryForInterstitials || queryForRewarded;
    }
};

// The node as configured, or its defaults when it is absent.
PlovoConfigNode ReadPlovoConfigNode();

// The address of `path` on the ad server: the base's scheme, host and port with the path replaced
// (user information, query and fragment dropped). The base is the host's services address when it
// has one (a development server), else the node's `serviceUrl`. Empty when no base is configured;
// refused (std::invalid_argument) unless it is https, or http on a loopback address.
std::string PlovoEndpoint(const PlovoConfigNode& node, const std::string& path);

}  // namespace Talvex::CrossPromo
