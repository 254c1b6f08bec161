/*
 * Drives the end of a request, by completion or by cancellation. Both paths record the outcome
 * first, then raise a last progress of 1.0 and then the finished notification, so handlers already
 * see the final state. Both need the request to be owned by a shared_ptr.
 */
#include "framework/assets/AssetRequests.h"

#include "framework/logging/Log.h"

namespace Talvex::Assets {

void AssetRequest::SetProgress(float progress) {
    progress_ = progress;
    OnProgressChanged();
}

void AssetRequest::Finish(bool success) {
    if (isDone_) return;
    // A handler may drop the last outside reference; this one keeps the object alive until the
    // function returns.
    auto keep = shared_from_this();
    if (success) {
        isSuccessful_ = true;
        Log::Info("Asset request has been completed.");
    } else {
        isSuccessful_ = false;
        // Set the error text before a failing Finish: without it, a status code set earlier is
        // overwritten with UnknownError.
        if (error_.empty()) {
            statusCode_ = AssetsRequestStatusCode::UnknownError;
            error_ = "Unknown texture request error.";
            Log::Error("Asset request finished with an unknown error.");
        } else {
            Log::Error("Asset request finished with an error: \"" + error_ + "\".");
        }
    }
    isDone_ = true;
    state_ = AssetRequestState::Idle;
    SetProgress(1.0f);
    OnFinished();
}

void AssetRequest::CancelDownload() {
    if (state_ != AssetRequestState::Downloading || isDone_) {
        Log::Warning("Cannot cancel request which is currently not downloading file.");
        return;
    }
    auto keep = shared_from_this();
    // Set before the download is told, so a failure it reports from inside that call finds
    // WasCancelled true.
    cancelled_ = true;
    if (FileDownloadRequest) FileDownloadRequest->CancelDownload();
    isSuccessful_ = false;
    statusCode_ = AssetsRequestStatusCode::ClientClosedRequest;
    error_ = "Client closed the request.";
    isDone_ = true;
    state_ = AssetRequestState::Idle;
    SetProgress(1.0f);
    OnFinished();
}

}  // namespace Talvex::Assets
