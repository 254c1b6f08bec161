#include "framework/crosspromo/AdQueue.h"

#include <algorithm>

#include "framework/logging/Log.h"

namespace Talvex::CrossPromo {

AdQueue::AdQueue(std::string placementId, QueueContext context)
    : placementId_(std::move(placementId)), context_(std::move(context)) {}

void AdQueue::Append(AdData ad) {
    std::lock_guard lock(queueLock_);
    queue_.push_back(std::make_shared<AdData>(std::move(ad)));
}

bool AdQueue::CanShow(const AdData& ad) const { return !context_.canShowAd || context_.canShowAd(ad); }

bool AdQueue::HasFailedCreative(const AdData& ad) const {
    ICreativeDownloads* downloads = context_.downloads;
    if (!downloads) return false;
    return (!ad.ContentAssetReady() && downloads->HasFailed(ad.remoteContentAssetUrl)) ||
           (!ad.HostAssetReady() && downloads->HasFailed(ad.remoteHostAssetUrl));
}

void AdQueue::StartDownloadingAssets(int adsDownloadedInAdvance) {
    Log::InfoFormat("[CP] Starting assets prewarm for placement {0}", placementId_);
    std::size_t count = 0;
    {
        std::lock_guard lock(queueLock_);
        count = queue_.size();
    }
    const std::size_t times = std::min(count, static_cast<std::size_t>(std::max(adsDownloadedInAdvance, 0)));
    for (std::size_t i = 0; i < times; ++i) QueueNextAdForDownload();
}

void AdQueue::QueueNextAdForDownload() {
    ICreativeDownloads* downloads = context_.downloads;
    if (!downloads) return;
    std::lock_guard lock(queueLock_);
    for (const auto& element : queue_) {
        const AdData& ad = *element;
        if (ad.IsReady() || !CanShow(ad) || HasFailedCreative(ad)) continue;
        // A creative whose URL another advert already waits for is asked for all the same, once per
        // advert: the manager writes the path only into the adverts that asked. Only a download newly
        // queued ends the walk; an advert whose creatives it has all asked for is passed over. A
        // download already running counts as waiting: otherwise the second walk of a prewarm would
        // stop at the first advert again as soon as its download started.
        bool queued = false;
        const auto ask = [&](const std::string& url, bool isContent) {
            const bool waiting = downloads->IsQueued(url) || downloads->IsDownloading(url);
            // Asked before and still waiting: nothing to do (a download stopped since is asked again).
            if (!asked_.insert({element.get(), isContent}).second && waiting) return;
            downloads->QueueAssetDownload(url, isContent, element, kDownloadPriority);
            queued = queued || !waiting;
        };
        if (!ad.ContentAssetReady()) ask(ad.remoteContentAssetUrl, true);
        // Read again: a creative already on the device is written during the call above.
        if (!element->HostAssetReady()) ask(element->remoteHostAssetUrl, false);
        if (queued) return;
    }
}

bool AdQueue::IsNotReadyListed(std::int32_t index) const {
    return std::find(notReadyElements_.begin(), notReadyElements_.end(), index) != notReadyElements_.end();
}

bool AdQueue::PassesAt(std::size_t index, bool requireHostContent, bool requireAssetContent, bool addToNotReady) {
    const AdData& ad = *queue_[index];
    if (requireHostContent && ad.remoteHostAssetUrl.empty()) return false;
    if (requireAssetContent && ad.remoteContentAssetUrl.empty()) return false;
    if (!CanShow(ad)) return false;
    if (ad.IsReady()) return true;
    if (addToNotReady) notReadyElements_.push_back(static_cast<std::int32_t>(index));
    return false;
}

bool AdQueue::IsNextAdAvailable(bool requireHostContent, bool requireAssetContent) {
    return GetNextReadyQueueElement(requireHostContent, requireAssetContent).has_value();
}

std::optional<AdData> AdQueue::GetNextReadyQueueElement(bool requireHostContent, bool requireAssetContent) {
    if (!isAnyAdReady_) {
        std::lock_guard lock(queueLock_);
        bool found = false;
        for (std::size_t i = 0; i < queue_.size() && !found; ++i)
            found = PassesAt(i, requireHostContent, requireAssetContent, false);
        isAnyAdReady_ = found;
        if (!found) return std::nullopt;
    }

    std::lock_guard lock(queueLock_);
    const auto size = static_cast<std::int32_t>(queue_.size());
    if (size == 0) return std::nullopt;
    if (currentAdIndex_ >= size || currentAdIndex_ < 0) currentAdIndex_ = 0;

    for (auto it = notReadyElements_.begin(); it != notReadyElements_.end(); ++it) {
        const std::int32_t index = *it;
        if (index < size && PassesAt(static_cast<std::size_t>(index), requireHostContent, requireAssetContent, false)) {
            notReadyElements_.erase(it);
            return *queue_[static_cast<std::size_t>(index)];
        }
    }

    for (std::int32_t step = 0; step < size; ++step) {
        const std::int32_t index = currentAdIndex_;
        if (IsNotReadyListed(index) ||
            !PassesAt(static_cast<std::size_t>(index), requireHostContent, requireAssetContent, true)) {
            currentAdIndex_ = (index + 1) % size;
            continue;
        }
        return *queue_[static_cast<std::size_t>(index)];
    }
    return std::nullopt;
}

void AdQueue::Advance() {
    {
        std::lock_guard lock(queueLock_);
        ++currentAdIndex_;
    }
    QueueNextAdForDownload();
}

std::size_t AdQueue::Count() const {
    std::lock_guard lock(queueLock_);
    return queue_.size();
}

std::shared_ptr<AdData> AdQueue::Element(std::size_t index) const {
    std::lock_guard lock(queueLock_);
    return index < queue_.size() ? queue_[index] : nullptr;
}

std::int32_t AdQueue::CurrentAdIndex() const {
    std::lock_guard lock(queueLock_);
    return currentAdIndex_;
}

std::vector<std::int32_t> AdQueue::NotReadyElements() const {
    std::lock_guard lock(queueLock_);
    return notReadyElements_;
}

bool AdQueue::IsAnyAdReady() const {
    std::lock_guard lock(queueLock_);
    return isAnyAdReady_;
}

}  // namespace Talvex::CrossPromo
