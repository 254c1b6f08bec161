/*
 * Resolves configured resource names and plain URLs to asset files and delivers them through
 * requests or callbacks. Configured calls go through Select, which finds the resource, variant and
 * cache path; loads then prefer the packaged copy, next the cache, and last a download. URL calls
 * use the cache's temporary folder instead. Initialize has to succeed first, as the calls depend
 * on the config node it creates. A variant's DownloadRequest marks a running download and blocks a
 * second one; Deinitialize cancels what is running and drops the node.
 */
#include "framework/assets/AssetsService.h"

#include "engine/core/Bundle.h"
#include "framework/assets/AssetsResourcesLoader.h"
#include "framework/assets/CachePaths.h"
#include "framework/host/Core.h"
#include "framework/logging/Log.h"
#include "framework/utility/Exceptions.h"

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <system_error>

namespace Talvex::Assets {
namespace {

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// Made to follow a quoted resource name directly, hence the leading space: "hd" gives ` variant
// "hd"`, and a variant without identifier gives nothing.
std::string Label(const AssetsResourceVariant& variant) {
    return variant.identifier.empty() ? std::string() : " variant " + Quoted(variant.identifier);
}

// Callers return an empty result right after this call, so they do not rely on it to leave the
// function.
void ArgumentError(const std::string& text) { Exceptions::Throw(std::invalid_argument(text)); }

// The request owns the subscriptions, so the handlers last as long as it does. Subscribe before
// starting a load, since a load can finish inside the call that starts it.
template <class Request, class Ended>
void Subscribe(Request& request, Ended ended, Ended progressUpdated) {
    if (ended) request.subscriptions.push_back(request.Finished.Subscribe(std::move(ended)));
    if (progressUpdated) request.subscriptions.push_back(request.ProgressUpdated.Subscribe(std::move(progressUpdated)));
}

}  // namespace

// Does nothing once it has succeeded. Without a cache folder it drops the node again and leaves
// `initialized_` false, so a later call can retry.
void AssetsService::Initialize() {
    if (initialized_) return;
    configNode_ =
        std::make_shared<AssetsConfigNode>(Core::Config()
                                               .GetDeserializedPropertyTree<AssetsConfigNode>(AssetsConfigNode::kKey)
                                               .value_or(AssetsConfigNode{}));
    const Core* core = Core::Current();
    // Roots given in the options win over the host's folders. A missing cache root is fatal,
    // whereas a missing streaming root just means that no packaged copy is found.
    std::filesystem::path cacheRoot = options_.cacheRoot;
    if (cacheRoot.empty() && core) cacheRoot = core->folders().cache;
    streamingRoot_ = options_.streamingAssetsRoot;
    if (streamingRoot_.empty() && core) streamingRoot_ = core->folders().content / kStreamingFolder;
    if (cacheRoot.empty()) {
        Log::Error("The assets service has no cache folder: no host and none given.");
        configNode_.reset();
        return;
    }
    cache_ = Cache(cacheRoot);
    defaultVariants_.clear();
    for (const char* folder : {ResourcesRelativePath, TemporaryFilesRelativePath}) {
        for (const auto& file : cache_.RemoveStaleFiles(folder)) {
            Log::Info("Removed an interrupted download from the cache: " + file);
        }
    }
    // Both clean-ups read the config node and list files through the cache, so they come after
    // both are set up.
    RemoveUndefinedResources();
    RemoveUnusedTemporaryFiles();
    initialized_ = true;
}

// Starts from every file listed in the resources folder, strikes out the paths the configuration
// accounts for and deletes the rest. Paths are compared as exact strings, so CachePathFor must
// produce the form that GetFilesInDirectory lists.
void AssetsService::RemoveUndefinedResources() {
    auto files = cache_.GetFilesInDirectory(ResourcesRelativePath);
    auto keep = [&](const std::string& path) { std::erase(files, path); };
    for (auto& resource : configNode_->resources) {
        // Before any default variant can have been added: a resource with variants keeps all of them.
        for (AssetsResourceVariant* variant : resource.GetVariants()) {
            if (auto path = CachePathFor(resource, *variant)) keep(*path);
            // A copy at the old location is still moved into place by the first load.
            if (auto old = OldLocation(*variant)) keep(*old);
        }
    }
    for (const auto& file : files) {
        cache_.DeleteFile(file, true);
        Log::Info("Removed undefined assets resource from the cache: " + file);
    }
}

void AssetsService::RemoveUnusedTemporaryFiles() {
    // One reading of the clock serves the whole pass, so every file is measured against the same
    // moment.
    const auto now = std::chrono::system_clock::now();
    // With a retention of 7 days, a file last used 6 days ago stays and one last used 8 days ago
    // goes; exactly 7 days still counts as kept.
    const auto retention = configNode_->temporaryResourcesRetentionTimeSpan();
    for (const auto& file : cache_.GetFilesInDirectory(TemporaryFilesRelativePath)) {
        const auto accessed = cache_.GetLastAccessTimeToFile(file);
        // A metadata file whose data file is gone is as unused as can be.
        if (accessed && now - *accessed <= retention) continue;
        cache_.DeleteFile(file, true);
        Log::Info("Removed unused assets temporary file from the cache: " + file);
    }
}

// Ends all work before the node goes away. Bundle loads come first, then configured downloads,
// then temporary loads and downloads.
void AssetsService::Deinitialize() {
    AssetsResourcesLoader::AbortBundleLoads();
    defaultVariants_.clear();
    if (configNode_) {
        for (auto& resource : configNode_->resources) {
            // When a resource has variants this skips its default variant, which SelectVariant
            // never returns in that case and so cannot be downloading.
            for (AssetsResourceVariant* variant : resource.GetVariants()) {
                // The cancellation may run callbacks that clear this very field; the request
                // survives that because CancelDownload holds a reference to itself.
                if (variant->DownloadRequest) variant->DownloadRequest->CancelDownload();
                variant->DownloadRequest = nullptr;
            }
        }
    }
    // The list is moved out first, so callbacks run by a cancellation cannot disturb the loop.
    // Requests that are gone or already past their download are passed over.
    for (auto& weak : std::exchange(temporaryLoads_, {})) {
        if (auto request = weak.lock(); request && request->State() == AssetRequestState::Downloading) {
            request->CancelDownload();
        }
    }
    // Moved out for the same reason: each download's end callback erases its entry from the
    // member, which is empty by then.
    for (auto& download : std::exchange(temporaryDownloads_, {})) download->CancelDownload();
    configNode_.reset();
    initialized_ = false;
}

// Adding an identifier twice has no effect. The order of adding does not matter either, because
// SelectVariant searches in configuration order.
void AssetsService::AddDefaultVariant(std::string variantIdentifier) {
    if (std::find(defaultVariants_.begin(), defaultVariants_.end(), variantIdentifier) == defaultVariants_.end()) {
        defaultVariants_.push_back(std::move(variantIdentifier));
    }
}

// A given name must match a configured variant exactly and never falls back to a default. Without
// a name, a resource lacking variants uses its default variant, and one with variants needs a
// match among the registered defaults.
AssetsResourceVariant* AssetsService::SelectVariant(AssetsResource& resource, const VariantName& variant) {
    if (variant) {
        for (auto& candidate : resource.variants)
            if (candidate.identifier == *variant) return &candidate;
        ArgumentError("Variant with identifier " + Quoted(*variant) + " does not exist in " +
                      Quoted(resource.identifier) + " resource.");
        return nullptr;
    }
    if (!resource.HasVariants()) return &resource.defaultVariant;
    // The first configured variant that is a registered default wins. With variants hd and sd
    // configured in that order, hd is chosen even if sd was registered first.
    for (auto& candidate : resource.variants) {
        if (std::find(defaultVariants_.begin(), defaultVariants_.end(), candidate.identifier) !=
            defaultVariants_.end()) {
            return &candidate;
        }
    }
    ArgumentError("Resource with identifier " + Quoted(resource.identifier) +
                  " contains at least one variant. None from default variants were found. Use GetVariant with "
                  "variantName instead.");
    return nullptr;
}

// The common entry of the configured calls. The result points into the config node, so it is valid
// only while that node lives and its lists keep their size; code that outlives the call must hold
// the node as well.
std::optional<AssetsService::Selection> AssetsService::Select(const std::string& resource, const VariantName& variant) {
    if (!configNode_) {
        Log::Error("The assets service is not initialized.");
        return std::nullopt;
    }
    auto found = std::find_if(configNode_->resources.begin(), configNode_->resources.end(),
                              [&](const AssetsResource& r) { return r.identifier == resource; });
    if (found == configNode_->resources.end()) {
        ArgumentError("Could not find resource named " + Quoted(resource) + " in Assets config.");
        return std::nullopt;
    }
    AssetsResourceVariant* selected = SelectVariant(*found, variant);
    if (!selected) return std::nullopt;
    // Identifiers become part of a file path, so a selection is handed out only once that path is
    // known to stay within the cache.
    auto path = CachePathFor(*found, *selected);
    if (!path) {
        ArgumentError("The cache path of resource " + Quoted(resource) + Label(*selected) +
                      " would leave the asset cache.");
        return std::nullopt;
    }
    return Selection{&*found, selected, std::move(*path)};
}

// Loading, deletion and the start-up clean-up all take the path from here. If they disagreed, the
// clean-up would delete files that are still in use.
std::optional<std::string> AssetsService::CachePathFor(const AssetsResource& resource,
                                                       const AssetsResourceVariant& variant) const {
    if (variant.identifier.empty()) return ConfinedPath(ResourcesRelativePath, resource.identifier);
    return ConfinedPath(ResourcesRelativePath, resource.identifier, variant.identifier);
}

// Here the file is named after the variant's path on the server instead of its identifiers. The
// clean-up spares this path and MoveFromOldLocation empties it.
std::optional<std::string> AssetsService::OldLocation(const AssetsResourceVariant& variant) const {
    return ConfinedPath(ResourcesRelativePath, variant.serverRelativePath);
}

// The first address that is set wins: the variant's own server, then the host's services address,
// then the server of the config node. The last step reads the node, so it must exist.
std::string AssetsService::ServerUrl(const AssetsResourceVariant& variant) const {
    if (!variant.customServerConfig.url.empty()) return variant.customServerConfig.url;
    // A host pointed at a services address (a development server) serves the assets there too.
    if (const Core* core = Core::Current(); core && !core->servicesUrl().empty()) {
        // Trailing slashes are cut so that exactly one separates the base from the assets path.
        std::string base = core->servicesUrl();
        while (!base.empty() && base.back() == '/') base.pop_back();
        return base + "/" + kServicesAssetsPath;
    }
    return configNode_->serverConfig.url;
}

// Joins server and path with a single slash whatever either brings: "base/" and "//a/b" give
// "base/a/b". A server made up of slashes alone counts as empty and is reported.
std::optional<std::string> AssetsService::DownloadUrl(const AssetsResourceVariant& variant) const {
    std::string server = ServerUrl(variant);
    while (!server.empty() && server.back() == '/') server.pop_back();
    if (server.empty()) {
        ArgumentError("Server url cannot be empty.");
        return std::nullopt;
    }
    std::string_view relative = variant.serverRelativePath;
    while (!relative.empty() && relative.front() == '/') relative.remove_prefix(1);
    return server + "/" + std::string(relative);
}

// Empty when the variant names no packaged file, no streaming root is known, or the configured
// path would lead out of that root. It does not look at the disk.
std::optional<std::filesystem::path> AssetsService::PackagedPath(const AssetsResourceVariant& variant) const {
    if (variant.streamingAssetsPath.empty() || streamingRoot_.empty()) return std::nullopt;
    if (!IsConfinedRelativePath(variant.streamingAssetsPath)) return std::nullopt;
    return streamingRoot_ / variant.streamingAssetsPath;
}

// The version is compared first, so a packaged version 2 with 3 required is turned down without
// touching the disk. The error code overload makes a file system error read as a missing file
// instead of throwing.
bool AssetsService::PackagedUpToDate(const AssetsResourceVariant& variant) const {
    if (variant.versionInStreamingAssets < variant.requiredVersion) return false;
    const auto path = PackagedPath(variant);
    std::error_code ec;
    return path && std::filesystem::is_regular_file(*path, ec);
}

// True only if a copy was actually moved, after which the file is at the selection's cache path.
// An old copy below the required version is left where it is.
bool AssetsService::MoveFromOldLocation(const Selection& selection, const std::string& label) {
    const auto old = OldLocation(*selection.variant);
    if (!old || *old == selection.cachePath) return false;
    if (!cache_.IsCachedVersionUpToDate(*old, selection.variant->requiredVersion)) return false;
    Log::Info("Moving resource " + Quoted(selection.resource->identifier) + label + " to the new path...");
    return cache_.MoveFile(*old, selection.cachePath);
}

bool AssetsService::IsDownloadingResource(const std::string& resource, const VariantName& variant) {
    auto selection = Select(resource, variant);
    return selection && selection->variant->IsDownloading();
}

std::shared_ptr<AssetRequest> AssetsService::GetCurrentDownloadRequest(const std::string& resource,
                                                                       const VariantName& variant) {
    auto selection = Select(resource, variant);
    // Null both when nothing is downloading and when the selection fails.
    return selection ? selection->variant->DownloadRequest : nullptr;
}

void AssetsService::CancelDownload(const std::string& resource, const VariantName& variant) {
    auto selection = Select(resource, variant);
    if (!selection) return;
    // A copy of the pointer, since cancelling may clear the variant's field while the request is
    // still in use.
    auto request = selection->variant->DownloadRequest;
    if (!request) {
        if (variant) {
            Log::Warning("There is no asset download request being active for the resource: " + resource +
                         " with variant " + *variant + ".");
        } else {
            Log::Warning("There is no asset download request being active for the resource: " + resource + ".");
        }
        return;
    }
    if (request->State() == AssetRequestState::Downloading) request->CancelDownload();
}

// Either a packaged or a cached copy is enough. A copy still at the old location does not count
// here, though a load or download call would move it and use it.
bool AssetsService::IsResourceUpToDate(const std::string& resource, const VariantName& variant) {
    auto selection = Select(resource, variant);
    if (!selection) return false;
    return PackagedUpToDate(*selection->variant) ||
           cache_.IsCachedVersionUpToDate(selection->cachePath, selection->variant->requiredVersion);
}

void AssetsService::DeleteCachedResource(const std::string& resource, const VariantName& variant) {
    // Touches the cache alone, so a resource with a current packaged copy still reads as up to
    // date afterwards.
    if (auto selection = Select(resource, variant)) cache_.DeleteFile(selection->cachePath, true);
}

std::optional<std::string> AssetsService::GetCachedResourcePath(const std::string& resource,
                                                                const VariantName& variant) {
    auto selection = Select(resource, variant);
    if (!selection) return std::nullopt;
    // This is where the file belongs; nothing checks that it exists.
    return cache_.GlobalPath(selection->cachePath).string();
}

// Builds a download request that is never started and is given its outcome directly, so callbacks
// receive the same kind of object whether or not anything was fetched.
std::shared_ptr<AssetFileDownloadRequest> AssetsService::FinishedRequest(const std::string& url,
                                                                         const std::string& path, std::uint32_t version,
                                                                         bool success,
                                                                         AssetsRequestStatusCode status) const {
    auto request = AssetFileDownloadRequest::Create(cache_, url, path, version, Timeout(),
                                                    AssetFileDownloadRequest::Naming::BarePath);
    request->Finalize(success, status);
    return request;
}

// Returns a request only when a download was started. Answers known at once arrive through the
// callbacks with a null return, while a failed selection or an empty server address returns null
// without running a callback.
std::shared_ptr<AssetRequest> AssetsService::DownloadResource(const std::string& resource, const VariantName& variant,
                                                              ProgressCallback progressChangedTo,
                                                              DownloadCallback succeeded, DownloadCallback failed) {
    auto selection = Select(resource, variant);
    if (!selection) return nullptr;
    AssetsResourceVariant& chosen = *selection->variant;
    const std::string label = Label(chosen);
    // The server is tested before DownloadUrl is called, because a resource that needs no download
    // must not raise an error over an empty address.
    auto answerAtOnce = [&](bool success, AssetsRequestStatusCode status) {
        // The URL is only shown to the caller here; nothing is fetched.
        std::string url = ServerUrl(chosen).empty() ? std::string() : DownloadUrl(chosen).value_or(std::string());
        auto request = FinishedRequest(url, selection->cachePath, chosen.requiredVersion, success, status);
        if (progressChangedTo) progressChangedTo(1.0f);
        if (success && succeeded) succeeded(request);
        if (!success && failed) failed(request);
    };
    const bool upToDate =
        PackagedUpToDate(chosen) || cache_.IsCachedVersionUpToDate(selection->cachePath, chosen.requiredVersion);
    // The short circuit matters: a file is moved only when neither the packaged nor the cached
    // copy will do.
    if (upToDate || MoveFromOldLocation(*selection, label)) {
        answerAtOnce(true, AssetsRequestStatusCode::Success);
        return nullptr;
    }
    if (chosen.IsDownloading()) {
        answerAtOnce(false, AssetsRequestStatusCode::AlreadyDownloading);
        return nullptr;
    }
    const auto url = DownloadUrl(chosen);
    if (!url) return nullptr;

    auto request = std::make_shared<AssetRequest>();
    request->SetState(AssetRequestState::Downloading);
    // The field is set before the download starts, so a second call for this variant is answered
    // with AlreadyDownloading.
    chosen.DownloadRequest = request;
    auto download = AssetFileDownloadRequest::Create(cache_, *url, selection->cachePath, chosen.requiredVersion,
                                                     Timeout(), AssetFileDownloadRequest::Naming::BarePath);
    request->FileDownloadRequest = download;
    Log::Info("Downloading resource " + Quoted(resource) + label + " from remote server...");
    // The node stays alive with the callbacks, so the variant they clear is always there.
    auto node = configNode_;
    // A raw pointer into the node's lists, valid because the closure below captures the node too,
    // even after Deinitialize has let go of it.
    AssetsResourceVariant* slot = &chosen;
    // The comparison protects a newer request: if the field already holds another one, a late
    // callback from this download leaves it alone.
    auto clear = [node, slot, request] {
        request->SetState(AssetRequestState::Idle);
        if (slot->DownloadRequest == request) slot->DownloadRequest = nullptr;
    };
    download->StartDownload(
        [request, progressChangedTo](float progress) {
            if (!request->IsDone()) request->SetProgress(progress);
            if (progressChangedTo) progressChangedTo(progress);
        },
        [request, clear, succeeded](std::shared_ptr<IAssetFileDownloadRequest> done) {
            request->SetStatusCode(AssetsRequestStatusCode::Success);
            request->Finish(true);
            // Cleared before the caller's callback, which can then start the same resource again
            // without being told it is already downloading.
            clear();
            if (succeeded) succeeded(std::move(done));
        },
        [request, clear, failed](std::shared_ptr<IAssetFileDownloadRequest> done) {
            // A cancelled request has its outcome already and keeps it, but the field is still
            // cleared and the caller's `failed` callback still runs.
            if (!request->IsDone() && !request->WasCancelled()) {
                request->SetError(done->Error());
                request->SetStatusCode(done->StatusCode());
                request->Finish(false);
            }
            clear();
            if (failed) failed(std::move(done));
        });
    return request;
}

// Tries the sources from cheapest to dearest and finishes the request itself when none can be
// used. The caller must have subscribed its handlers, as several branches finish or load before
// returning.
void AssetsService::LoadConfigured(const std::shared_ptr<AssetRequest>& request, const Selection& selection) {
    AssetsResourceVariant& chosen = *selection.variant;
    const std::string& name = selection.resource->identifier;
    const std::string label = Label(chosen);
    if (PackagedUpToDate(chosen)) {
        // With version 2 required and 3 packaged, the newer copy is used all the same and only a
        // warning is logged.
        if (chosen.requiredVersion < chosen.versionInStreamingAssets) {
            Log::Warning("Resource " + Quoted(name) + label +
                         " version in streaming assets is higher than required. It can cause unexpected error in "
                         "future updates.");
        }
        Log::Info("Loading resource " + Quoted(name) + label + " from streaming assets...");
        // PackagedUpToDate has just confirmed that the path exists, so the optional holds a value.
        AssetsResourcesLoader::LoadResourceFromFile(request, *PackagedPath(chosen));
        return;
    }
    if (MoveFromOldLocation(selection, label) ||
        cache_.IsCachedVersionUpToDate(selection.cachePath, chosen.requiredVersion)) {
        Log::Info("Loading resource " + Quoted(name) + label + " from local cache...");
        AssetsResourcesLoader::LoadResourceFromFile(request, cache_.GlobalPath(selection.cachePath));
        return;
    }
    // Checked after the local copies, so a running download does not stop a usable file from being
    // loaded.
    if (chosen.IsDownloading()) {
        request->SetStatusCode(AssetsRequestStatusCode::AlreadyDownloading);
        request->SetState(AssetRequestState::Idle);
        request->SetError(
            "Another request is already downloading the resource variant. Check if any request is downloading the "
            "variant before starting the download. ");
        request->Finish(false);
        return;
    }
    const auto url = DownloadUrl(chosen);
    // DownloadUrl returns nothing only for an empty server address, which is why the text can be
    // fixed here.
    if (!url) {
        request->SetStatusCode(AssetsRequestStatusCode::BadWebRequest);
        request->SetError("Server url cannot be empty.");
        request->Finish(false);
        return;
    }
    Log::Info("Downloading resource " + Quoted(name) + label + " from remote server...");
    // Registering the request lets CancelDownload find it by resource name. The field is cleared
    // when the download ends, so the variant no longer reads as downloading while its file loads.
    chosen.DownloadRequest = request;
    auto node = configNode_;
    AssetsResourceVariant* slot = &chosen;
    // Held weakly, so this closure does not extend the request's life; it needs the pointer just
    // to recognise its own entry.
    std::weak_ptr<AssetRequest> weak = request;
    AssetsResourcesLoader::DownloadResourceFromRemoteAndLoad(
        request, cache_, selection.cachePath, *url, chosen.requiredVersion, Timeout(),
        AssetFileDownloadRequest::Naming::BarePath, [node, slot, weak] {
            if (slot->DownloadRequest == weak.lock()) slot->DownloadRequest = nullptr;
        });
}

std::shared_ptr<TextureRequest> AssetsService::LoadTexture(const std::string& resource, const VariantName& variant,
                                                           TextureEnded ended, TextureEnded progressUpdated) {
    auto selection = Select(resource, variant);
    if (!selection) return nullptr;
    auto request = std::make_shared<TextureRequest>();
    // Subscribed before the load starts, because a local texture is decoded and finished inside
    // LoadConfigured. The ended handler can therefore run before the caller has the returned
    // pointer.
    Subscribe(*request, std::move(ended), std::move(progressUpdated));
    LoadConfigured(request, *selection);
    return request;
}

std::shared_ptr<BundleRequest> AssetsService::LoadBundle(const std::string& resource, const VariantName& variant,
                                                         BundleEnded ended, BundleEnded progressUpdated) {
    auto selection = Select(resource, variant);
    if (!selection) return nullptr;
    auto request = std::make_shared<BundleRequest>();
    Subscribe(*request, std::move(ended), std::move(progressUpdated));
    const std::string& bundleName = selection->variant->resourceName;
    if (!bundleName.empty()) {
        // A bundle already in memory is reused, since loading it a second time may be refused.
        // This path compares no versions and needs neither cache nor server.
        if (auto loaded = engine::BundleRegistry::Find(bundleName)) {
            Log::Info("Loading asset bundle " + Quoted(bundleName) + " from memory...");
            request->Bundle = std::move(loaded);
            request->SetStatusCode(AssetsRequestStatusCode::Success);
            request->Finish(true);
            return request;
        }
    }
    LoadConfigured(request, *selection);
    return request;
}

// The callbacks must cope with a null request, which `failed` receives for an empty URL or before
// initialization. A current cached copy is answered within the call.
void AssetsService::DownloadTemporaryResource(const std::string& url, std::uint32_t resourceVersion,
                                              ProgressCallback progressChangedTo, DownloadCallback succeeded,
                                              DownloadCallback failed) {
    if (url.empty()) {
        Log::Error("Invalid url `" + url + "`.");
        if (progressChangedTo) progressChangedTo(1.0f);
        if (failed) failed(nullptr);
        return;
    }
    if (!configNode_) {
        Log::Error("The assets service is not initialized.");
        if (failed) failed(nullptr);
        return;
    }
    const auto cached = cache_.GetCachedFilePathForUrl(url, resourceVersion);
    if (cached.upToDate) {
        if (progressChangedTo) progressChangedTo(1.0f);
        // The cached path is read only after `upToDate` has been confirmed, and the request is
        // finalized without being started.
        auto request = AssetFileDownloadRequest::Create(cache_, url, *cached.path, resourceVersion, Timeout());
        request->Finalize(true, AssetsRequestStatusCode::Success);
        if (succeeded) succeeded(request);
        return;
    }
    Log::Info("Downloading resource " + Quoted(url) + " from remote server...");
    // Always the base path: an outdated copy with another extension is replaced, not left beside.
    auto request = AssetFileDownloadRequest::Create(cache_, url, TemporaryBasePath(url), resourceVersion, Timeout());
    // Listed before the start, so a download that ends inside StartDownload still finds its entry
    // to remove.
    temporaryDownloads_.push_back(request);
    // A caller may hold the request longer than the service lives.
    auto forget = [this, alive = std::weak_ptr<const bool>(alive_),
                   weak = std::weak_ptr<AssetFileDownloadRequest>(request)] {
        // The closure holds a bare `this`, and the expired token shows that the service is gone
        // and its list must not be touched.
        if (alive.expired()) return;
        std::erase(temporaryDownloads_, weak.lock());
    };
    request->StartDownload(
        std::move(progressChangedTo),
        [forget, succeeded](std::shared_ptr<IAssetFileDownloadRequest> done) {
            // The entry goes first, so the list is up to date if the callback calls back into the
            // service.
            forget();
            if (succeeded) succeeded(std::move(done));
        },
        [forget, failed](std::shared_ptr<IAssetFileDownloadRequest> done) {
            forget();
            if (failed) failed(std::move(done));
        });
}

bool AssetsService::IsTemporaryResourceUpToDate(const std::string& url, std::uint32_t resourceVersion) {
    return configNode_ && cache_.GetCachedFilePathForUrl(url, resourceVersion).upToDate;
}

void AssetsService::DeleteTemporaryResource(const std::string& url) {
    if (!configNode_) return;
    cache_.DeleteFile(cache_.TemporaryPathForUrl(url), true);
}

// The extension is known only from the metadata file, so without one there is no answer. A base
// path "x" with a recorded ".png" gives "x.png"; neither the version nor the data file is checked.
std::optional<std::string> AssetsService::GetCachedTemporaryResourcePath(const std::string& url) {
    if (!configNode_) return std::nullopt;
    const std::string base = TemporaryBasePath(url);
    const auto meta = cache_.LoadFileMeta(base + MetaExtension);
    if (!meta) return std::nullopt;
    return cache_.GlobalPath(base + meta->fileExtension).string();
}

// Loads a current cached copy directly, otherwise downloads to the base path and then loads. There
// is no packaged copy or old location to consider for a URL.
void AssetsService::LoadTemporary(const std::shared_ptr<AssetRequest>& request, const std::string& url,
                                  std::uint32_t version) {
    const auto cached = cache_.GetCachedFilePathForUrl(url, version);
    if (cached.upToDate) {
        const auto path = cache_.GlobalPath(*cached.path);
        Log::Info("Will load resource '" + url + "' from local cache under path '" + path.string() + "'.");
        AssetsResourcesLoader::LoadResourceFromFile(request, path);
        return;
    }
    Log::Info("Will download resource '" + url + "' from remote server.");
    // Entries of requests that have gone are dropped on each new download, which keeps the list
    // from growing for the service's whole life.
    std::erase_if(temporaryLoads_, [](const std::weak_ptr<AssetRequest>& weak) { return weak.expired(); });
    // A weak entry is enough for Deinitialize to cancel the download, and it leaves the request's
    // lifetime to the caller and the download.
    temporaryLoads_.push_back(request);
    AssetsResourcesLoader::DownloadResourceFromRemoteAndLoad(request, cache_, TemporaryBasePath(url), url, version,
                                                             Timeout(),
                                                             AssetFileDownloadRequest::Naming::WithExtension);
}

std::shared_ptr<TextureRequest> AssetsService::LoadTemporaryTexture(const std::string& url,
                                                                    std::uint32_t resourceVersion, TextureEnded ended,
                                                                    TextureEnded progressUpdated) {
    // Before initialization the result is null and the handlers are never called.
    if (!configNode_) return nullptr;
    auto request = std::make_shared<TextureRequest>();
    Subscribe(*request, std::move(ended), std::move(progressUpdated));
    LoadTemporary(request, url, resourceVersion);
    return request;
}

std::shared_ptr<BundleRequest> AssetsService::LoadTemporaryBundle(const std::string& url, std::uint32_t resourceVersion,
                                                                  BundleEnded ended, BundleEnded progressUpdated) {
    if (!configNode_) return nullptr;
    auto request = std::make_shared<BundleRequest>();
    Subscribe(*request, std::move(ended), std::move(progressUpdated));
    // Only the URL is known here, not a bundle name, so unlike LoadBundle this does not look for a
    // copy already in memory.
    LoadTemporary(request, url, resourceVersion);
    return request;
}

}  // namespace Talvex::Assets
