#pragma once
// Asset requests: what a texture or bundle load reports while it downloads and loads, and once.
// A request goes Idle → Downloading (when a download is needed) → Loading → Idle with IsDone set,
// finishes once and is never reused.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Bundle.h"
#include "engine/core/Notification.h"
#include "engine/graphics/Picture.h"
#include "framework/assets/AssetFileDownloadRequest.h"
#include "framework/assets/AssetsStatusCodes.h"

namespace Talvex::Assets {

class IAssetRequest {
public:
    virtual ~IAssetRequest() = default;
    virtual AssetRequestState State() const = 0;
    virtual bool IsDone() const = 0;
    virtual bool IsSuccessful() const = 0;
    virtual const std::string& Error() const = 0;
    virtual AssetsRequestStatusCode StatusCode() const = 0;
    virtual float Progress() const = 0;
};

class AssetRequest : public IAssetRequest, public std::enable_shared_from_this<AssetRequest> {
public:
    AssetRequest() = default;
    ~AssetRequest() override = default;

    std::shared_ptr<AssetFileDownloadRequest> FileDownloadRequest;
    // Handlers added for the caller (ended, progressUpdated), kept as long as the request.
    std::vector<engine::Subscription> subscriptions;

    AssetRequestState State() const override { return state_; }
    bool IsDone() const override { return isDone_; }
    bool IsSuccessful() const override { return isSuccessful_; }
    const std::string& Error() const override { return error_; }
    AssetsRequestStatusCode StatusCode() const override { return statusCode_; }
    float Progress() const override { return progress_; }

    void SetState(AssetRequestState state) { state_ = state; }
    void SetError(std::string error) { error_ = std::move(error); }
    void SetStatusCode(AssetsRequestStatusCode code) { statusCode_ = code; }
    void SetProgress(float progress);

    // Once; later calls do nothing.
    void Finish(bool success);
    // Only while downloading: ends the request with 499 "Client closed the request.".
    void CancelDownload();
    // Whether CancelDownload ended it (the download's own failure report is then ignored).
    bool WasCancelled() const { return cancelled_; }

    virtual std::string TypeName() const { return "Talvex.Assets.AssetRequest"; }

protected:
    virtual void OnProgressChanged() {}
    virtual void OnFinished() {}

private:
    AssetRequestState state_ = AssetRequestState::Idle;
    bool isDone_ = false;
    bool isSuccessful_ = false;
    bool cancelled_ = false;
    std::string error_;
    AssetsRequestStatusCode statusCode_ = AssetsRequestStatusCode::Success;
    float progress_ = 0;
};

class TextureRequest final : public AssetRequest {
public:
    std::shared_ptr<engine::Picture> LoadedTexture;
    engine::Notification<TextureRequest&> Finished;
    engine::Notification<TextureRequest&> ProgressUpdated;

    std::string TypeName() const override { return "Talvex.Assets.TextureRequest"; }

protected:
    void OnProgressChanged() override { ProgressUpdated.Raise(*this); }
    void OnFinished() override { Finished.Raise(*this); }
};

class BundleRequest final : public AssetRequest {
public:
    std::shared_ptr<engine::Bundle> Bundle;
    engine::Notification<BundleRequest&> Finished;
    engine::Notification<BundleRequest&> ProgressUpdated;

    std::string TypeName() const override { return "Talvex.Assets.BundleRequest"; }

protected:
    void OnProgressChanged() override { ProgressUpdated.Raise(*this); }
    void OnFinished() override { Finished.Raise(*this); }
};

}  // namespace Talvex::Assets
