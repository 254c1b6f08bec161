/*
 * Fills the cross-promotion settings from a configuration node, field by field, over the defaults
 * the structs start with.
 */
#include "framework/crosspromo/CrossPromoConfigNode.h"

namespace Talvex::CrossPromo {

void AdUnitConfiguration::Read(const ConfigNodeReader& reader) {
    reader.Field("defaultPlacementIdentifier", defaultPlacementIdentifier);
    reader.Field("adsDownloadedInAdvance", adsDownloadedInAdvance);
}

void EmbeddedSquareAdUnitConfiguration::Read(const ConfigNodeReader& reader) {
    AdUnitConfiguration::Read(reader);
    // The enum is read through an integer that starts at the current value, so an unread field
    // changes nothing. A configured 2 becomes Hide, while 7 fails the range check and leaves
    // ShowNextVideo in place.
    std::int32_t behaviour = static_cast<std::int32_t>(behaviourOnClick);
    reader.Field("behaviourOnClick", behaviour);
    // A number outside the three keeps the default, as a field of the wrong type does.
    if (behaviour >= 0 && behaviour <= 2) behaviourOnClick = static_cast<EmbeddedSquareBehaviourOnClick>(behaviour);
}

void CrossPromoConfigNode::Read(const ConfigNodeReader& reader) {
    reader.Field("waterfallsSource", waterfallsSource);
    reader.Field("embeddedSquareConfiguration", embeddedSquareConfiguration);
    reader.Field("bannerConfiguration", bannerConfiguration);
    reader.Field("interstitialConfiguration", interstitialConfiguration);
    reader.Field("rewardedConfiguration", rewardedConfiguration);
    reader.Field("iosSchemaTranslationUrl", iosSchemaTranslationUrl);
    reader.Field("maximumConcurrentDownloads", maximumConcurrentDownloads);
}

}  // namespace Talvex::CrossPromo
