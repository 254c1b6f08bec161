#pragma once
// One download into the asset cache: the file downloader fetches the URL to the save path; on
// success the metadata file is written (version, content type, extension) and the data file is
// given its extension. A request is started at most once and finalized once.
//
// Cancelling finalizes at once with ClientClosedRequest (499) "Client closed the request." and calls
// the failure callback; what the downloader reports afterwards changes nothing.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/net/FileDownloader.h"
#include "framework/assets/AssetsStatusCodes.h"
#include "framework/assets/Cache.h"

namespace Talvex::Assets {

class IAssetFileDownloadRequest {
public:
    virtual ~IAssetFileDownloadRequest() = default;
    virtual bool IsDone() const = 0;
    virtual bool IsSuccessful() const = 0;
    virtual AssetsRequestStatusCode StatusCode() const = 0;
    virtual std::string Error() const = 0;
    // The absolute path of the file (with its extension once downloaded).
    virtual std::string DestinationPath() const = 0;
    virtual std::string FileUrl() const = 0;
    // Relative to the cache folder; set by a successful download.
    virtual std::string DownloadedFileLocation() const = 0;
};

using DownloadCallback = std::function<void(std::shared_ptr<IAssetFileDownloadRequest>)>;
using ProgressCallback = std::function<void(float)>;

class AssetFileDownloadRequest final : public IAssetFileDownloadRequest,
                                       public std::enable_shared_from_this<AssetFileDownloadRequest> {
public:
    enum class Naming {
        // The data file takes the extension of its content type (temporary resources).
        WithExtension,
        // The data file stays at the save path; the metadata records no extension (configured
        // resources, whose cache path is fixed by the configuration).
        BarePath,
    };

    static std::shared_ptr<AssetFileDownloadRequest> Create(Cache cache, std::string url, std::string relativeSavePath,
                                                            std::uint32_t version, std::int32_t timeoutMs,
                                                            Naming naming = Naming::WithExtension);

    void StartDownload(ProgressCallback progressChangedTo, DownloadCallback succeeded, DownloadCallback failed);
    void StartDownload() { StartDownload({}, {}, {}); }
    void CancelDownload();
    // For requests never started that hand a known result to a caller.
    void Finalize(bool success, AssetsRequestStatusCode status);

    bool IsDone() const override { return isDone_; }
    bool IsSuccessful() const override { return isSuccessful_; }
    AssetsRequestStatusCode StatusCode() const override { return statusCode_; }
    std::string Error() const override;
    std::string DestinationPath() const override { return cache_.GlobalPath(relativeSavePath_).string(); }
    std::string FileUrl() const override { return url_; }
    std::string DownloadedFileLocation() const override { return downloadedFileLocation_; }

    const std::string& RelativeSavePath() const { return relativeSavePath_; }
    std::uint32_t Version() const { return version_; }
    bool IsStarted() const { return started_; }

private:
    AssetFileDownloadRequest(Cache cache, std::string url, std::string relativeSavePath, std::uint32_t version,
                             std::int32_t timeoutMs, Naming naming);
    void OnSucceeded();
    void OnFailed();
    void Fail(AssetsRequestStatusCode status, std::string error);

    Cache cache_;
    std::string url_;
    std::string relativeSavePath_;
    std::uint32_t version_;
    Naming naming_;
    std::unique_ptr<engine::net::FileDownloader> downloader_;
    bool started_ = false;
    bool isDone_ = false;
    bool isSuccessful_ = false;
    AssetsRequestStatusCode statusCode_ = AssetsRequestStatusCode::Success;
    std::string error_;  // own text, over the downloader's
    std::string downloadedFileLocation_;
    ProgressCallback progress_;
    DownloadCallback succeeded_;
    DownloadCallback failed_;
};

}  // namespace Talvex::Assets
