/*
 * Moves each creative URL from a waiting queue through a download slot to a local path written
 * into the adverts that asked for it. QueueAssetDownload records the asker in requests_ and the
 * new URL in queue_, then TryStartNextDownload takes one URL if a slot is free. The service's
 * answer ends in OnDownloadSucceeded or OnDownloadFailed, which frees the slot and tries the next
 * start, so the queue drains without a timer or a loop. Entries in requests_ stay after they
 * settle, which is how a later request finds the finished path.
 */
#include "framework/crosspromo/AssetsDownloadManager.h"

#include <algorithm>
#include <utility>

#include "framework/host/Core.h"
#include "framework/logging/Log.h"

namespace Talvex::CrossPromo {

// A URL already waiting keeps its old priority and place. The rising order stamp makes every key
// unique, so two URLs queued with priority 2 do not collide in byKey_ and leave in the order they
// came.
void StablePriorityQueue::Enqueue(const std::string& url, float priority) {
    if (Contains(url)) return;
    const Key key{priority, nextOrder_++};
    byKey_.emplace(key, url);
    members_.emplace(url, key);
}

float StablePriorityQueue::Priority(const std::string& url) const { return members_.at(url).priority; }

void StablePriorityQueue::UpdatePriority(const std::string& url, float priority) {
    const auto member = members_.find(url);
    if (member == members_.end()) return;
    // The entry must leave byKey_ while the member still holds its old key. Changing the priority
    // first would make this erase miss and leave a stale entry behind.
    byKey_.erase(member->second);
    member->second.priority = priority;  // the order stamp stays: its place among equals is kept
    byKey_.emplace(member->second, url);
}

std::string StablePriorityQueue::Dequeue() {
    auto first = byKey_.begin();
    std::string url = std::move(first->second);
    byKey_.erase(first);
    members_.erase(url);
    return url;
}

void StablePriorityQueue::Clear() {
    byKey_.clear();
    members_.clear();
}

std::vector<std::string> StablePriorityQueue::Members() const {
    std::vector<std::string> urls;
    urls.reserve(byKey_.size());
    for (const auto& [key, url] : byKey_) urls.push_back(url);
    return urls;
}

AssetsDownloadManager::AssetsDownloadManager(ServiceLookup assets) : assets_(std::move(assets)) {
    if (!assets_) assets_ = [] { return Core::GetService<Assets::IAssetsService>().get(); };
}

bool AssetsDownloadManager::IsQueued(const std::string& url) const {
    std::lock_guard lock(requestLock_);
    return queue_.Contains(url);
}

bool AssetsDownloadManager::IsDownloading(const std::string& url) const {
    std::lock_guard lock(requestLock_);
    const auto found = requests_.find(url);
    // isBeingDownloaded stays set once a download has started, even after it ends, so the path and
    // the failure flag tell a running download from a settled one.
    return found != requests_.end() && found->second.isBeingDownloaded && found->second.localUrl.empty() &&
           !found->second.failed;
}

bool AssetsDownloadManager::HasFailed(const std::string& url) const {
    std::lock_guard lock(requestLock_);
    const auto found = requests_.find(url);
    return found != requests_.end() && found->second.failed;
}

std::vector<std::string> AssetsDownloadManager::WaitingUrls() const {
    std::lock_guard lock(requestLock_);
    return queue_.Members();
}

float AssetsDownloadManager::QueuedPriority(const std::string& url) const {
    std::lock_guard lock(requestLock_);
    // Zero stands for a URL that is not waiting; asking the queue for a non-member would throw
    // from at().
    return queue_.Contains(url) ? queue_.Priority(url) : 0.0f;
}

void AssetsDownloadManager::QueueAssetDownload(const std::string& remoteUrl, bool isContent,
                                               std::shared_ptr<AdData> element, int priority) {
    {
        std::lock_guard lock(requestLock_);
        const Element asked{std::move(element), isContent};
        const auto found = requests_.find(remoteUrl);
        if (found != requests_.end()) {
            AssetRequest& request = found->second;
            request.elements.push_back(asked);
            if (!request.localUrl.empty()) {
                Write(asked, request.localUrl);
            } else if (queue_.Contains(remoteUrl)) {
                // Every further advert asking for a waiting creative moves it ahead.
                const float lowered = std::min(queue_.Priority(remoteUrl) * 0.5f, static_cast<float>(priority) * 0.5f);
                // Halving lowers the value and so brings the start nearer. A URL queued with 2 and
                // asked for again with 2 drops to min(1, 1) = 1; a third request with 4 gives
                // min(0.5, 2) = 0.5.
                queue_.UpdatePriority(remoteUrl, lowered);
            } else if (!request.isBeingDownloaded) {
                // Taken out of the queue by StopAllDownloads before it started: it was never
                // downloaded, so it waits again rather than leave its adverts without it for good.
                queue_.Enqueue(remoteUrl, static_cast<float>(priority));
            }
        } else {
            AssetRequest request;
            request.remoteUrl = remoteUrl;
            request.isContent = isContent;
            request.elements.push_back(asked);
            requests_.emplace(remoteUrl, std::move(request));
            queue_.Enqueue(remoteUrl, static_cast<float>(priority));
        }
    }
    TryStartNextDownload();
}

void AssetsDownloadManager::StopAllDownloads() {
    std::lock_guard lock(requestLock_);
    queue_.Clear();
}

// Starts at most one download per call. Every new request and every settled download calls it
// again, which keeps the slots filled.
void AssetsDownloadManager::TryStartNextDownload() {
    Assets::IAssetsService* assets = nullptr;
    std::string url;
    {
        std::lock_guard lock(requestLock_);
        if (activeDownloads_ >= maximumActiveDownloads_ || queue_.Count() == 0) return;
        assets = assets_ ? assets_() : nullptr;
        if (!assets) return;  // the requests wait for a service
        // The slot is taken and the request marked before the service is called, because an answer
        // given inside that call already decrements the counter.
        ++activeDownloads_;
        url = queue_.Dequeue();
        requests_[url].isBeingDownloaded = true;
    }
    // Both outcomes may be reported (or one twice) by a faulty service; only the first counts, so
    // the number of running downloads stays right.
    auto settled = std::make_shared<bool>(false);
    const std::weak_ptr<int> alive = lifetime_;
    assets->DownloadTemporaryResource(
        url, 1, {},
        [this, url, settled, alive](std::shared_ptr<Assets::IAssetFileDownloadRequest> request) {
            // The lifetime test comes first, so nothing of the manager is touched through `this`
            // once it is gone. The exchange then lets the first outcome through and turns later
            // ones away.
            if (alive.expired() || std::exchange(*settled, true)) return;
            OnDownloadSucceeded(url, request);
        },
        [this, url, settled, alive](std::shared_ptr<Assets::IAssetFileDownloadRequest>) {
            if (alive.expired() || std::exchange(*settled, true)) return;
            OnDownloadFailed(url);
        });
}

void AssetsDownloadManager::OnDownloadSucceeded(const std::string& requestedUrl,
                                                const std::shared_ptr<Assets::IAssetFileDownloadRequest>& request) {
    // The request's own URL is used for the lookup when there is a request; the requested URL
    // serves only when the service passes null.
    const std::string url = request ? request->FileUrl() : requestedUrl;
    const std::string path = request ? request->DestinationPath() : std::string();
    Log::InfoFormat("[CP] Received asset {0} {1}", url, path);
    {
        std::lock_guard lock(requestLock_);
        const auto found = requests_.find(url);
        if (found == requests_.end()) {
            Log::WarningFormat("[CP] Could not find matching request for url {0}", url);
        } else {
            found->second.localUrl = path;
            for (const Element& element : found->second.elements) Write(element, path);
        }
        // The slot is released even when no request matched, otherwise an unmatched answer would
        // lower the number of possible downloads for good.
        --activeDownloads_;
    }
    TryStartNextDownload();
}

void AssetsDownloadManager::OnDownloadFailed(const std::string& requestedUrl) {
    {
        std::lock_guard lock(requestLock_);
        --activeDownloads_;
        // Since isBeingDownloaded stays true, a later QueueAssetDownload for this URL falls
        // through its branches and does not queue it again.
        requests_[requestedUrl].failed = true;
    }
    Log::ErrorFormat("[CP] Could not download asset {0}", requestedUrl);
    TryStartNextDownload();
}

// A request may be queued without an advert, in which case there is nowhere to write the path.
void AssetsDownloadManager::Write(const Element& element, const std::string& path) {
    if (!element.ad) return;
    (element.isContent ? element.ad->localContentAssetUrl : element.ad->localHostAssetUrl) = path;
}

}  // namespace Talvex::CrossPromo
