/*
 * Loads a file into a texture or bundle request, optionally after downloading it. Textures are
 * read and decoded inside the call, while a bundle load is polled by a step that posts itself to
 * the main-thread queue until the load ends. A shared list holds the bundle loads under way so
 * that shutdown can end them. Every outcome sets the error and status before Finish, which
 * notifies the handlers.
 */
#include "framework/assets/AssetsResourcesLoader.h"

#include "engine/core/Content.h"
#include "engine/core/MainThreadQueue.h"
#include "framework/assets/TextureDecoder.h"
#include "framework/host/Core.h"
#include "framework/logging/Log.h"
#include "framework/utility/Exceptions.h"

#include <stdexcept>
#include <vector>

namespace Talvex::Assets {
namespace {

constexpr const char* kAbortedText = "Asset bundle load was aborted because the framework is shutting down.";

struct RunningBundleLoad {
    std::shared_ptr<BundleRequest> request;  // held until the load ends
    std::shared_ptr<engine::BundleLoad> load;
};

std::vector<std::shared_ptr<RunningBundleLoad>>& Running() {
    static std::vector<std::shared_ptr<RunningBundleLoad>> running;
    return running;
}

// Shared by all bundle loads; while it is true, Step treats a finished load as unfinished.
bool& Held() {
    static bool held = false;
    return held;
}

// Pass a pointer held outside the list: erasing moves the elements while still comparing them with
// the argument.
void Forget(const std::shared_ptr<RunningBundleLoad>& running) { std::erase(Running(), running); }

// Cut short by shutdown: whatever was read is dropped, and the request fails.
void Abort(const std::shared_ptr<RunningBundleLoad>& running, BundleRequest& request) {
    running->load->Abort();
    request.Bundle = nullptr;
    request.SetError(kAbortedText);
    request.SetStatusCode(AssetsRequestStatusCode::ResourceLoadFailed);
    // Handlers see progress fall to 0 here and then reach 1.0, which Finish reports on failure
    // too.
    request.SetProgress(0.0f);
    request.Finish(false);
}

// One poll of a load. It either ends the load and removes it from the list, or posts itself once
// more; the posted closure holds the entry, and through it the request, between polls.
void Step(const std::shared_ptr<RunningBundleLoad>& running) {
    auto request = running->request;
    // Something else finished the request meanwhile, so its outcome stands and the load result is
    // not taken.
    if (request->IsDone()) {
        running->load->Abort();
        Forget(running);
        return;
    }
    if (Held() || !running->load->IsDone()) {
        // Posting again during shutdown would leave the request waiting on a queue that may not
        // run any more, so the load ends here.
        if (Core::IsDeinitializing()) {
            Abort(running, *request);
            Forget(running);
            return;
        }
        request->SetProgress(running->load->Progress());
        engine::MainThreadQueue::Post([running] { Step(running); });
        return;
    }
    std::string error;
    request->Bundle = running->load->Take(&error);
    if (!request->Bundle) {
        request->SetError("Requested asset bundle cannot be loaded. Make sure it has not been loaded already.");
        request->SetStatusCode(AssetsRequestStatusCode::ResourceLoadFailed);
        if (!error.empty()) Log::Warning("Asset bundle refused: " + error);
    } else {
        request->SetStatusCode(AssetsRequestStatusCode::Success);
    }
    // Removed before the handlers run, so a handler that aborts all loads does not meet this one.
    Forget(running);
    request->Finish(request->StatusCode() == AssetsRequestStatusCode::Success);
}

void LoadTexture(TextureRequest& request, const std::filesystem::path& path) {
    const auto bytes = engine::ReadRegularFile(path);
    // An unreadable file and an undecodable one both give a null texture and share one error.
    auto texture = bytes ? DecodeTexture(*bytes) : nullptr;
    if (!texture) {
        request.SetError("Requested texture cannot be loaded. Make sure it is encoded as jpg or png.");
        request.SetStatusCode(AssetsRequestStatusCode::ResourceLoadFailed);
        request.Finish(false);
        return;
    }
    request.LoadedTexture = std::move(texture);
    Log::Info("Loaded Texture from path " + path.string() + ".");
    request.SetStatusCode(AssetsRequestStatusCode::Success);
    request.Finish(true);
}

}  // namespace

void AssetsResourcesLoader::LoadResourceFromFile(const std::shared_ptr<AssetRequest>& request,
                                                 const std::filesystem::path& path) {
    request->SetState(AssetRequestState::Loading);
    if (auto bundle = std::dynamic_pointer_cast<BundleRequest>(request)) {
        auto running = std::make_shared<RunningBundleLoad>(RunningBundleLoad{bundle, engine::BundleLoad::Start(path)});
        Running().push_back(running);
        // The first step runs at once, so a load that is already complete can notify its handlers
        // before this function returns.
        Step(running);
        return;
    }
    if (auto texture = std::dynamic_pointer_cast<TextureRequest>(request)) {
        LoadTexture(*texture, path);
        return;
    }
    // No loader took the request, so it must not stay marked as loading when the error is raised.
    request->SetState(AssetRequestState::Idle);
    Exceptions::Throw(std::invalid_argument("Unsupported AssetRequest type: " + request->TypeName() + "."));
}

void AssetsResourcesLoader::DownloadResourceFromRemoteAndLoad(const std::shared_ptr<AssetRequest>& request,
                                                              const Cache& cache, const std::string& relativeSavePath,
                                                              const std::string& url, std::uint32_t version,
                                                              std::int32_t timeout,
                                                              AssetFileDownloadRequest::Naming naming,
                                                              std::function<void()> onDownloadEnded) {
    // CancelDownload acts only in this state and reaches the transfer through FileDownloadRequest,
    // so both are set before the start.
    request->SetState(AssetRequestState::Downloading);
    auto download = AssetFileDownloadRequest::Create(cache, url, relativeSavePath, version, timeout, naming);
    request->FileDownloadRequest = download;
    // The download holds the request until it ends (its callbacks go then), so a caller may let go.
    std::shared_ptr<AssetRequest> held = request;
    // Both end callbacks share this one function, and taking it out with exchange makes it run
    // once at most. It runs before the load or the finish, so handlers find the caller's
    // bookkeeping already cleared.
    auto ended = std::make_shared<std::function<void()>>(std::move(onDownloadEnded));
    download->StartDownload(
        [held](float progress) {
            if (!held->IsDone()) held->SetProgress(progress);
        },
        [held, cache, ended](std::shared_ptr<IAssetFileDownloadRequest> done) {
            if (*ended) std::exchange(*ended, nullptr)();
            if (held->IsDone()) return;
            LoadResourceFromFile(held, cache.GlobalPath(done->DownloadedFileLocation()));
        },
        [held, ended](std::shared_ptr<IAssetFileDownloadRequest> failed) {
            if (*ended) std::exchange(*ended, nullptr)();
            // A cancelled request has had its outcome already.
            if (held->IsDone() || held->WasCancelled()) return;
            held->SetError(failed->Error());
            held->SetStatusCode(failed->StatusCode());
            held->SetState(AssetRequestState::Idle);
            held->Finish(false);
        });
}

// Only empties the list: no request is finished and no handler is told.
void AssetsResourcesLoader::DropBundleLoads() { Running().clear(); }

void AssetsResourcesLoader::HoldBundleLoads(bool held) { Held() = held; }

void AssetsResourcesLoader::AbortBundleLoads() {
    // Works on a copy, because Forget and the handlers called by Abort can change the list during
    // the loop.
    auto running = Running();
    for (auto& entry : running) {
        if (!entry->request->IsDone()) Abort(entry, *entry->request);
        Forget(entry);
    }
}

}  // namespace Talvex::Assets
