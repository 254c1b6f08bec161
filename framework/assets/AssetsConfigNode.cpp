/*
 * Fills the asset configuration structs from a reader, each struct reading its own fields and
 * nested ones through the same Field call. It also derives two values that callers use in place of
 * the raw fields: the list of effective variants and the retention time.
 */
#include "framework/assets/AssetsConfigNode.h"

namespace Talvex::Assets {

void AssetsResourceVariant::Read(const ConfigNodeReader& reader) {
    reader.Field("identifier", identifier);
    reader.Field("resourceName", resourceName);
    reader.Field("requiredVersion", requiredVersion);
    reader.Field("serverRelativePath", serverRelativePath);
    reader.Field("customServerConfig", customServerConfig);
    reader.Field("streamingAssetsPath", streamingAssetsPath);
    reader.Field("versionInStreamingAssets", versionInStreamingAssets);
}

// The pointers refer into this resource, so they hold only while it lives and `variants` is not
// resized. Once there are variants, the default variant is left out.
std::vector<AssetsResourceVariant*> AssetsResource::GetVariants() {
    std::vector<AssetsResourceVariant*> list;
    if (variants.empty()) {
        list.push_back(&defaultVariant);
        return list;
    }
    for (auto& variant : variants) list.push_back(&variant);
    return list;
}

void AssetsResource::Read(const ConfigNodeReader& reader) {
    reader.Field("identifier", identifier);
    reader.Field("defaultVariant", defaultVariant);
    reader.Field("variants", variants);
}

std::chrono::seconds AssetsConfigNode::temporaryResourcesRetentionTimeSpan() const {
    // A setting of 7 gives 604800 seconds, and -3 gives 0. The widening comes before the
    // multiplication because 32 bits would overflow from 24856 days on.
    const auto days = temporaryResourcesRetention < 0 ? 0 : temporaryResourcesRetention;
    return std::chrono::seconds(static_cast<std::int64_t>(days) * 24 * 3600);
}

void AssetsConfigNode::Read(const ConfigNodeReader& reader) {
    reader.Field("timeout", timeout);
    reader.Field("temporaryResourcesRetention", temporaryResourcesRetention);
    reader.Field("serverConfig", serverConfig);
    reader.Field("resources", resources);
}

}  // namespace Talvex::Assets
