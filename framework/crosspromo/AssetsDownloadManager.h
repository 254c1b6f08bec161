#pragma once
// The creative download manager: downloads each creative URL once per run through the remote
// assets service (as a temporary resource, so it stays cached between runs), at most
// `MaximumActiveDownloads` at a time, waiting downloads in priority order, and writes the local
// path into every advert that asked for the URL.
//
//   AssetsDownloadManager downloads;  // reaches the assets service through Core when started
//   downloads.QueueAssetDownload(url, /*isContent=*/true, advert, 2);
//
// Each advert keeps the role it asked in (content or host page), so one URL used as the content
// creative of one advert and the host page of another is written into both fields. A URL that
// failed is not tried again in this run; asking for it again only records the advert.
//
// Main thread. For a cached URL the assets service answers inside the call; the lock is
// re-entrant and is never held while calling the service, so that answer (and the next start it
// makes) runs in place.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "framework/assets/IAssetsService.h"
#include "framework/crosspromo/ICreativeDownloads.h"

namespace Talvex::CrossPromo {

// Waiting requests by priority: the lowest value first, equal values in the order they were
// added; a changed priority keeps that order.
class StablePriorityQueue {
public:
    void Enqueue(const std::string& url, float priority);
    bool Contains(const std::string& url) const { return members_.count(url) > 0; }
    // Only for a member.
    float Priority(const std::string& url) const;
    void UpdatePriority(const std::string& url, float priority);
    // Only when not empty.
    std::string Dequeue();
    std::size_t Count() const { return members_.size(); }
    void Clear();
    // Members in the order they would be taken.
    std::vector<std::string> Members() const;

private:
    struct Key {
        float priority;
        std::uint64_t order;
        bool operator<(const Key& other) const {
            return priority != other.priority ? priority < other.priority : order < other.order;
        }
    };
    std::map<Key, std::string> byKey_;
    std::map<std::string, Key> members_;
    std::uint64_t nextOrder_ = 0;
};

class AssetsDownloadManager final : public ICreativeDownloads {
public:
    // The assets service to download through, asked at every start; null: nothing starts.
    using ServiceLookup = std::function<Assets::IAssetsService*()>;

    // Without a lookup the host's registered assets service is used.
    explicit AssetsDownloadManager(ServiceLookup assets = {});

    int MaximumActiveDownloads() const override { return maximumActiveDownloads_; }
    void SetMaximumActiveDownloads(int maximum) override { maximumActiveDownloads_ = maximum; }
    bool IsQueued(const std::string& url) const override;
    bool IsDownloading(const std::string& url) const override;
    bool HasFailed(const std::string& url) const override;
    void QueueAssetDownload(const std::string& remoteUrl, bool isContent, std::shared_ptr<AdData> element,
                            int priority) override;
    void StopAllDownloads() override;

    int ActiveDownloads() const { return activeDownloads_; }
    // The waiting URLs in start order, and a waiting URL's priority (for diagnostics and tests).
    std::vector<std::string> WaitingUrls() const;
    float QueuedPriority(const std::string& url) const;

private:
    struct Element {
        std::shared_ptr<AdData> ad;
        bool isContent;
    };
    struct AssetRequest {
        std::string remoteUrl;
        std::string localUrl;
        bool isContent = false;
        bool isBeingDownloaded = false;
        bool failed = false;
        std::vector<Element> elements;
    };

    void TryStartNextDownload();
    void OnDownloadSucceeded(const std::string& requestedUrl,
                             const std::shared_ptr<Assets::IAssetFileDownloadRequest>& request);
    void OnDownloadFailed(const std::string& requestedUrl);
    static void Write(const Element& element, const std::string& path);

    ServiceLookup assets_;
    // Answers arriving after the manager is gone (from the main-thread queue) change nothing.
    std::shared_ptr<int> lifetime_ = std::make_shared<int>(0);
    mutable std::recursive_mutex requestLock_;
    std::map<std::string, AssetRequest> requests_;
    StablePriorityQueue queue_;
    int activeDownloads_ = 0;
    int maximumActiveDownloads_ = 3;
};

}  // namespace Talvex::CrossPromo
