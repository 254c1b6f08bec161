#pragma once
// The remote assets service as its callers see it (AssetsService.h has the details).
//
// A resource is named by its identifier in the "CoreAssets" node; operations taking a variant use
// that variant, the others the default-variant selection. Unknown names, no matching default
// variant, a cache path that would leave the cache and an empty server URL are argument errors
// (through Exceptions); such calls answer nothing.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/assets/AssetFileDownloadRequest.h"
#include "framework/assets/AssetRequests.h"

namespace Talvex::Assets {

using VariantName = std::optional<std::string>;
using TextureEnded = std::function<void(TextureRequest&)>;
using BundleEnded = std::function<void(BundleRequest&)>;

class IAssetsService {
public:
    virtual ~IAssetsService() = default;

    virtual void AddDefaultVariant(std::string variantIdentifier) = 0;
    virtual const std::vector<std::string>& GetDefaultVariants() const = 0;

    virtual bool IsDownloadingResource(const std::string& resource, const VariantName& variant = {}) = 0;
    virtual std::shared_ptr<AssetRequest> GetCurrentDownloadRequest(const std::string& resource,
                                                                    const VariantName& variant = {}) = 0;
    virtual void CancelDownload(const std::string& resource, const VariantName& variant = {}) = 0;
    virtual bool IsResourceUpToDate(const std::string& resource, const VariantName& variant = {}) = 0;
    virtual bool IsBundleUpToDate(const std::string& resource, const VariantName& variant = {}) = 0;
    virtual void DeleteCachedResource(const std::string& resource, const VariantName& variant = {}) = 0;
    virtual void DeleteCachedBundle(const std::string& resource, const VariantName& variant = {}) = 0;
    // Into the cache without loading. Answers the request downloading now, or null when the outcome
    // was given at once (through `succeeded` or `failed`).
    virtual std::shared_ptr<AssetRequest> DownloadResource(const std::string& resource, const VariantName& variant = {},
                                                           ProgressCallback progressChangedTo = {},
                                                           DownloadCallback succeeded = {},
                                                           DownloadCallback failed = {}) = 0;
    virtual std::shared_ptr<AssetRequest> DownloadBundle(const std::string& resource, const VariantName& variant = {},
                                                         ProgressCallback progressChangedTo = {},
                                                         DownloadCallback succeeded = {},
                                                         DownloadCallback failed = {}) = 0;
    // Absolute, whether or not the file exists.
    virtual std::optional<std::string> GetCachedResourcePath(const std::string& resource,
                                                             const VariantName& variant = {}) = 0;
    virtual std::shared_ptr<TextureRequest> LoadTexture(const std::string& resource, const VariantName& variant = {},
                                                        TextureEnded ended = {}, TextureEnded progressUpdated = {}) = 0;
    virtual std::shared_ptr<BundleRequest> LoadBundle(const std::string& resource, const VariantName& variant = {},
                                                      BundleEnded ended = {}, BundleEnded progressUpdated = {}) = 0;

    // Temporary resources, by URL. `failed` hears a null request for an empty URL.
    virtual void DownloadTemporaryResource(const std::string& url, std::uint32_t resourceVersion,
                                           ProgressCallback progressChangedTo, DownloadCallback succeeded,
                                           DownloadCallback failed) = 0;
    virtual bool IsTemporaryResourceUpToDate(const std::string& url, std::uint32_t resourceVersion) = 0;
    virtual void DeleteTemporaryResource(const std::string& url) = 0;
    virtual std::optional<std::string> GetCachedTemporaryResourcePath(const std::string& url) = 0;
    virtual std::shared_ptr<TextureRequest> LoadTemporaryTexture(const std::string& url, std::uint32_t resourceVersion,
                                                                 TextureEnded ended = {},
                                                                 TextureEnded progressUpdated = {}) = 0;
    virtual std::shared_ptr<BundleRequest> LoadTemporaryBundle(const std::string& url, std::uint32_t resourceVersion,
                                                               BundleEnded ended = {},
                                                               BundleEnded progressUpdated = {}) = 0;
};

}  // namespace Talvex::Assets
