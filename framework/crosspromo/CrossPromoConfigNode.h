#pragma once
// The "CrossPromo" configuration node: which waterfall source to start, each unit's default
// placement and how many adverts per placement have their creatives fetched up front, and the
// limit of creative downloads at once.
#include <cstdint>
#include <string>

#include "framework/config/ConfigNodeReader.h"

namespace Talvex::CrossPromo {

inline constexpr const char* kCrossPromoNodeKey = "CrossPromo";

struct AdUnitConfiguration {
    std::string defaultPlacementIdentifier = "default";
    std::int32_t adsDownloadedInAdvance = 1;

    void Read(const ConfigNodeReader& reader);
};

struct BannerAdUnitConfiguration : AdUnitConfiguration {};
struct InterstitialConfiguration : AdUnitConfiguration {};
struct RewardedConfiguration : AdUnitConfiguration {};

enum class EmbeddedSquareBehaviourOnClick : std::int32_t { DoNothing = 0, ShowNextVideo = 1, Hide = 2 };

struct EmbeddedSquareAdUnitConfiguration : AdUnitConfiguration {
    EmbeddedSquareAdUnitConfiguration() { adsDownloadedInAdvance = 2; }
    EmbeddedSquareBehaviourOnClick behaviourOnClick = EmbeddedSquareBehaviourOnClick::ShowNextVideo;

    void Read(const ConfigNodeReader& reader);
};

struct CrossPromoConfigNode {
    std::string waterfallsSource;
    EmbeddedSquareAdUnitConfiguration embeddedSquareConfiguration;
    BannerAdUnitConfiguration bannerConfiguration;
    InterstitialConfiguration interstitialConfiguration;
    RewardedConfiguration rewardedConfiguration;
    std::string iosSchemaTranslationUrl = "https://cdn.truckpark.example.com/crosspromo/ios-schemes.json";
    std::int32_t maximumConcurrentDownloads = 3;

    void Read(const ConfigNodeReader& reader);
};

}  // namespace Talvex::CrossPromo
