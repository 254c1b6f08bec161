#pragma once
// The remote assets service: images and engine bundles that are not shipped with the game, or newer
// versions of them.
//
// Configured resources ("CoreAssets" node) are loaded, in this order of preference, from the
// packaged copy (the content folder's "streaming" folder), from the cache (after moving a copy from
// the old location "AssetBundles/<serverRelativePath>"), or downloaded first from the asset server.
// Temporary resources are URLs cached under "Temp" and removed at start-up once not accessed for
// `temporaryResourcesRetention` days. Cache layout and requests: Cache.h, AssetRequests.h.
//
// The folders come from the host (cache, content) unless given here. A host started with a services
// address (a development server) fetches configured resources from "<services>/assets/". Main
// thread only.
//
// For a game that loads extra levels: LoadBundle("levels", {}, ended) — on success the bundle is
// registered and its templates are readable through the content loader; a missing "levels"
// resource is an argument error (the call answers null).
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "framework/assets/AssetsConfigNode.h"
#include "framework/assets/Cache.h"
#include "framework/assets/IAssetsService.h"
#include "framework/config/CoreService.h"

namespace Talvex::Assets {

struct AssetsServiceOptions {
    // Empty: the host's folders (cache; content + "/streaming").
    std::filesystem::path cacheRoot;
    std::filesystem::path streamingAssetsRoot;
};

class AssetsService final : public ICoreServiceBase, public IAssetsService {
public:
    static constexpr const char* kStreamingFolder = "streaming";
    // Under the host's services address (HostOptions::servicesUrl), when one is set.
    static constexpr const char* kServicesAssetsPath = "assets";

    explicit AssetsService(AssetsServiceOptions options = {}) : options_(std::move(options)) {}

    bool IsInitialized() const override { return initialized_; }
    // Reads the node, then removes what interrupted downloads left, cached files no resource names
    // any more and temporary files unused for the retention period.
    void Initialize() override;
    // Cancels every download (each request ends once, 499) and ends bundle loads as failures.
    void Deinitialize() override;

    void AddDefaultVariant(std::string variantIdentifier) override;
    const std::vector<std::string>& GetDefaultVariants() const override { return defaultVariants_; }

    bool IsDownloadingResource(const std::string& resource, const VariantName& variant = {}) override;
    std::shared_ptr<AssetRequest> GetCurrentDownloadRequest(const std::string& resource,
                                                            const VariantName& variant = {}) override;
    void CancelDownload(const std::string& resource, const VariantName& variant = {}) override;
    bool IsResourceUpToDate(const std::string& resource, const VariantName& variant = {}) override;
    bool IsBundleUpToDate(const std::string& resource, const VariantName& variant = {}) override {
        return IsResourceUpToDate(resource, variant);
    }
    void DeleteCachedResource(const std::string& resource, const VariantName& variant = {}) override;
    void DeleteCachedBundle(const std::string& resource, const VariantName& variant = {}) override {
        DeleteCachedResource(resource, variant);
    }
    std::shared_ptr<AssetRequest> DownloadResource(const std::string& resource, const VariantName& variant = {},
                                                   ProgressCallback progressChangedTo = {},
                                                   DownloadCallback succeeded = {},
                                                   DownloadCallback failed = {}) override;
    std::shared_ptr<AssetRequest> DownloadBundle(const std::string& resource, const VariantName& variant = {},
                                                 ProgressCallback progressChangedTo = {},
                                                 DownloadCallback succeeded = {},
                                                 DownloadCallback failed = {}) override {
        return DownloadResource(resource, variant, std::move(progressChangedTo), std::move(succeeded),
                                std::move(failed));
    }
    std::optional<std::string> GetCachedResourcePath(const std::string& resource,
                                                     const VariantName& variant = {}) override;
    std::shared_ptr<TextureRequest> LoadTexture(const std::string& resource, const VariantName& variant = {},
                                                TextureEnded ended = {}, TextureEnded progressUpdated = {}) override;
    std::shared_ptr<BundleRequest> LoadBundle(const std::string& resource, const VariantName& variant = {},
                                              BundleEnded ended = {}, BundleEnded progressUpdated = {}) override;

    void DownloadTemporaryResource(const std::string& url, std::uint32_t resourceVersion,
                                   ProgressCallback progressChangedTo, DownloadCallback succeeded,
                                   DownloadCallback failed) override;
    bool IsTemporaryResourceUpToDate(const std::string& url, std::uint32_t resourceVersion) override;
    void DeleteTemporaryResource(const std::string& url) override;
    std::optional<std::string> GetCachedTemporaryResourcePath(const std::string& url) override;
    std::shared_ptr<TextureRequest> LoadTemporaryTexture(const std::string& url, std::uint32_t resourceVersion,
                                                         TextureEnded ended = {},
                                                         TextureEnded progressUpdated = {}) override;
    std::shared_ptr<BundleRequest> LoadTemporaryBundle(const std::string& url, std::uint32_t resourceVersion,
                                                       BundleEnded ended = {},
                                                       BundleEnded progressUpdated = {}) override;

    // The node read at Initialize (null before and after).
    const AssetsConfigNode* configNode() const { return configNode_.get(); }
    const Cache& cache() const { return cache_; }

private:
    struct Selection {
        AssetsResource* resource = nullptr;
        AssetsResourceVariant* variant = nullptr;
        std::string cachePath;
    };

    std::optional<Selection> Select(const std::string& resource, const VariantName& variant);
    AssetsResourceVariant* SelectVariant(AssetsResource& resource, const VariantName& variant);
    std::optional<std::string> CachePathFor(const AssetsResource& resource, const AssetsResourceVariant& variant) const;
    // The variant's own server, else the host's services address + "/assets", else the node's.
    std::string ServerUrl(const AssetsResourceVariant& variant) const;
    std::optional<std::string> DownloadUrl(const AssetsResourceVariant& variant) const;
    std::optional<std::string> OldLocation(const AssetsResourceVariant& variant) const;
    std::optional<std::filesystem::path> PackagedPath(const AssetsResourceVariant& variant) const;
    bool PackagedUpToDate(const AssetsResourceVariant& variant) const;
    bool MoveFromOldLocation(const Selection& selection, const std::string& label);

    // The shared part of LoadTexture and LoadBundle, after the request was made.
    void LoadConfigured(const std::shared_ptr<AssetRequest>& request, const Selection& selection);
    void LoadTemporary(const std::shared_ptr<AssetRequest>& request, const std::string& url, std::uint32_t version);
    std::shared_ptr<AssetFileDownloadRequest> FinishedRequest(const std::string& url, const std::string& path,
                                                              std::uint32_t version, bool success,
                                                              AssetsRequestStatusCode status) const;

    void RemoveUndefinedResources();
    void RemoveUnusedTemporaryFiles();
    std::int32_t Timeout() const { return configNode_ ? configNode_->timeout : 60000; }

    AssetsServiceOptions options_;
    std::shared_ptr<AssetsConfigNode> configNode_;
    std::vector<std::string> defaultVariants_;
    Cache cache_{{}};
    std::filesystem::path streamingRoot_;
    bool initialized_ = false;
    // Temporary downloads and loads under way, so shutdown can end them.
    std::vector<std::shared_ptr<AssetFileDownloadRequest>> temporaryDownloads_;
    std::vector<std::weak_ptr<AssetRequest>> temporaryLoads_;
    // Gone with the service: callbacks that outlive it see that.
    std::shared_ptr<const bool> alive_ = std::make_shared<const bool>(true);
};

}  // namespace Talvex::Assets
