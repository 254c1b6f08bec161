#pragma once
// The "CoreAssets" configuration node: the asset server, the configured resources and their
// variants, the download time-out and how long unused temporary files are kept.
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/config/ConfigNodeReader.h"

namespace Talvex::Assets {

class AssetRequest;

struct AssetsServerConfig {
    std::string url;

    void Read(const ConfigNodeReader& reader) { reader.Field("url", url); }
};

struct AssetsResourceVariant {
    std::string identifier;
    std::string resourceName;
    std::uint32_t requiredVersion = 1;
    std::string serverRelativePath;
    AssetsServerConfig customServerConfig;
    std::string streamingAssetsPath;
    std::uint32_t versionInStreamingAssets = 1;

    // The request downloading this variant now (run time only).
    std::shared_ptr<AssetRequest> DownloadRequest;
    bool IsDownloading() const { return DownloadRequest != nullptr; }

    void Read(const ConfigNodeReader& reader);
};

struct AssetsResource {
    std::string identifier;
    AssetsResourceVariant defaultVariant;
    std::vector<AssetsResourceVariant> variants;

    bool HasVariants() const { return !variants.empty(); }
    // `variants`, or the default variant alone when there are none.
    std::vector<AssetsResourceVariant*> GetVariants();

    void Read(const ConfigNodeReader& reader);
};

struct AssetsConfigNode {
    static constexpr const char* kKey = "CoreAssets";
    static constexpr const char* kDefaultFileName = "Assets Config Node";

    std::int32_t timeout = 60000;
    std::int32_t temporaryResourcesRetention = 7;
    AssetsServerConfig serverConfig;
    std::vector<AssetsResource> resources;

    // The retention as a duration (a negative count of days reads as none).
    std::chrono::seconds temporaryResourcesRetentionTimeSpan() const;

    void Read(const ConfigNodeReader& reader);
};

struct AssetsConfig : AssetsConfigNode {};

}  // namespace Talvex::Assets
