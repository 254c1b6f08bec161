/*
 * Runs one download into the cache and reports its outcome through callbacks. StartDownload hooks
 * the downloader's events to OnSucceeded and OnFailed, while a bad save path or a cancel goes
 * through Fail. Each of these ends in Finalize, which sets isDone_, and later downloader events
 * check that flag and do nothing. Callbacks run after the result is stored, so they can read the
 * status and path from the request they receive.
 */
#include "framework/assets/AssetFileDownloadRequest.h"

#include "framework/assets/CachePaths.h"
#include "framework/logging/Log.h"

#include <chrono>
#include <filesystem>
#include <system_error>

namespace Talvex::Assets {

std::shared_ptr<AssetFileDownloadRequest> AssetFileDownloadRequest::Create(Cache cache, std::string url,
                                                                           std::string relativeSavePath,
                                                                           std::uint32_t version,
                                                                           std::int32_t timeoutMs, Naming naming) {
    // The constructor is private, so std::make_shared can't be used here. Shared ownership is
    // required, because the event handlers call shared_from_this.
    return std::shared_ptr<AssetFileDownloadRequest>(new AssetFileDownloadRequest(
        std::move(cache), std::move(url), std::move(relativeSavePath), version, timeoutMs, naming));
}

AssetFileDownloadRequest::AssetFileDownloadRequest(Cache cache, std::string url, std::string relativeSavePath,
                                                   std::uint32_t version, std::int32_t timeoutMs, Naming naming)
    : cache_(std::move(cache)),
      url_(std::move(url)),
      relativeSavePath_(std::move(relativeSavePath)),
      version_(version),
      naming_(naming) {
    // Zero or a negative timeout selects the downloader's default.
    const auto timeout =
        timeoutMs > 0 ? std::chrono::milliseconds(timeoutMs) : engine::net::FileDownloader::kDefaultTimeout;
    downloader_ = std::make_unique<engine::net::FileDownloader>(url_, cache_.GlobalPath(relativeSavePath_), timeout);
    downloader_->SetOverwriteIfExists(true);
    downloader_->SetDispatchEventsInMainThread(true);
}

std::string AssetFileDownloadRequest::Error() const {
    // A text set by Fail wins over the downloader's, so a cancel or a metadata error is reported
    // as such.
    if (!error_.empty()) return error_;
    return downloader_ ? downloader_->Error() : std::string();
}

void AssetFileDownloadRequest::StartDownload(ProgressCallback progressChangedTo, DownloadCallback succeeded,
                                             DownloadCallback failed) {
    if (isDone_) {
        Log::Error("The download process has already been finalized.");
        return;
    }
    if (started_) {
        Log::Error("The download process has already been started");
        return;
    }
    // Set before the path check, so a request refused for its path can't be started again either.
    // The callbacks are stored first too, since Fail needs failed_ to report the refusal.
    started_ = true;
    progress_ = std::move(progressChangedTo);
    succeeded_ = std::move(succeeded);
    failed_ = std::move(failed);
    if (!IsConfinedRelativePath(relativeSavePath_)) {
        Fail(AssetsRequestStatusCode::ResourceSaveFailed, "The save path is outside the asset cache.");
        return;
    }
    // The request owns the downloader, which holds these handlers; capturing a shared pointer
    // would form a cycle and neither would be freed. If the request is gone, the events are
    // dropped.
    std::weak_ptr<AssetFileDownloadRequest> weak = weak_from_this();
    downloader_->onProgress = [weak](float fraction) {
        if (auto self = weak.lock(); self && !self->isDone_ && self->progress_) self->progress_(fraction);
    };
    downloader_->onSucceeded = [weak] {
        if (auto self = weak.lock()) self->OnSucceeded();
    };
    downloader_->onFailed = [weak] {
        if (auto self = weak.lock()) self->OnFailed();
    };
    downloader_->StartDownload();
}

// Also works before the start: the request is then finalized with no callback to call, and
// StartDownload refuses it afterwards.
void AssetFileDownloadRequest::CancelDownload() {
    if (isDone_) return;
    if (downloader_) downloader_->CancelDownload();
    Fail(AssetsRequestStatusCode::ClientClosedRequest, "Client closed the request.");
}

// Only records the outcome; calling and clearing the callbacks is left to the callers.
void AssetFileDownloadRequest::Finalize(bool success, AssetsRequestStatusCode status) {
    isDone_ = true;
    isSuccessful_ = success;
    statusCode_ = status;
}

void AssetFileDownloadRequest::OnSucceeded() {
    if (isDone_) return;  // cancelled meanwhile
    auto self = shared_from_this();
    const std::string mimeType(downloader_->ResponseHeader("Content-Type"));
    const std::string extension = ExtensionForContentType(mimeType);
    // Empty for BarePath, which both skips the rename below and makes any extension recorded
    // earlier count as outdated.
    const std::string recorded = naming_ == Naming::WithExtension ? extension : std::string();

    // An older copy of this entry may carry another extension: it goes, so no orphan stays behind.
    if (auto old = cache_.LoadFileMeta(relativeSavePath_ + MetaExtension);
        old && !old->fileExtension.empty() && old->fileExtension != recorded) {
        std::error_code ec;
        std::filesystem::remove(cache_.GlobalPath(relativeSavePath_ + old->fileExtension), ec);
    }
    if (!cache_.CreateFileMeta(relativeSavePath_, version_, mimeType, recorded)) {
        const std::string text = "Could not create meta file for asset '" + relativeSavePath_ + "' in version '" +
                                 std::to_string(version_) + "'. The file might be corrupted.";
        Log::Error(text);
        Fail(AssetsRequestStatusCode::ResourceSaveFailed, text);
        return;
    }
    std::string finalPath = relativeSavePath_;
    if (!recorded.empty()) {
        finalPath += recorded;
        std::error_code ec;
        std::filesystem::rename(cache_.GlobalPath(relativeSavePath_), cache_.GlobalPath(finalPath), ec);
        if (ec) {
            // The metadata already names the extension, but the data never got there, so the entry
            // is dropped before the failure is reported.
            cache_.DeleteFile(relativeSavePath_, true);
            Fail(AssetsRequestStatusCode::ResourceSaveFailed,
                 "Unhandled IO exception during file download.\n" + ec.message() + " ");
            return;
        }
    }
    // From here on DestinationPath includes the extension.
    relativeSavePath_ = finalPath;
    downloadedFileLocation_ = finalPath;
    Finalize(true, AnalyzeFileDownloaderStatusCode(downloader_->StatusCode()));
    // The callbacks are moved out before they run, so the request no longer holds them or what
    // they capture. `self` keeps the request alive if a callback releases the last other
    // reference.
    auto progress = std::exchange(progress_, nullptr);
    auto succeeded = std::exchange(succeeded_, nullptr);
    failed_ = nullptr;
    // The progress handler ignores fractions once isDone_ is set, so the closing 1.0 is sent
    // directly, ahead of the success callback.
    if (progress) progress(1.0f);
    if (succeeded) succeeded(self);
}

void AssetFileDownloadRequest::OnFailed() {
    if (isDone_) return;  // cancelled meanwhile: that was the outcome
    auto self = shared_from_this();
    // The extension is known only from the old metadata, so that is read before the entry itself
    // is deleted.
    if (auto old = cache_.LoadFileMeta(relativeSavePath_ + MetaExtension); old && !old->fileExtension.empty()) {
        cache_.DeleteFile(relativeSavePath_ + old->fileExtension, false);
    }
    cache_.DeleteFile(relativeSavePath_, true);
    Finalize(false, AnalyzeFileDownloaderStatusCode(downloader_->StatusCode()));
    progress_ = nullptr;
    succeeded_ = nullptr;
    if (auto failed = std::exchange(failed_, nullptr)) failed(self);
}

// Ends the request with its own error text, stored before the callback runs so that Error()
// already returns it there.
void AssetFileDownloadRequest::Fail(AssetsRequestStatusCode status, std::string error) {
    auto self = shared_from_this();
    error_ = std::move(error);
    Finalize(false, status);
    progress_ = nullptr;
    succeeded_ = nullptr;
    if (auto failed = std::exchange(failed_, nullptr)) failed(self);
}

}  // namespace Talvex::Assets
