#pragma once
// The rotation queue of one placement: adverts in server order, a rotation position that moves
// only when an impression is reported (Advance), and the indices the rotation passed over because
// their creatives were missing, so they are offered first once they arrive.
//
// Creatives are fetched a few adverts ahead: StartDownloadingAssets(n) keeps n adverts' creatives
// in flight, and each Advance asks for one more. An advert whose creative failed to download is
// passed over by that walk for the rest of the run, so it never holds up the adverts behind it.
//
// The lists are guarded by one lock, as the download manager writes the adverts' local paths
// from its completion callbacks.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "framework/crosspromo/AdData.h"
#include "framework/crosspromo/ICreativeDownloads.h"

namespace Talvex::CrossPromo {

// What a queue needs of its service.
struct QueueContext {
    // The filter's answer for an advert; every advert passes when empty.
    std::function<bool(const AdData&)> canShowAd;
    // The creative download manager; nothing is fetched when null. Outlives the queue.
    ICreativeDownloads* downloads = nullptr;
};

class AdQueue {
public:
    // The priority every creative is asked for with.
    static constexpr int kDownloadPriority = 2;

    AdQueue(std::string placementId, QueueContext context);

    const std::string& placementId() const { return placementId_; }
    void Append(AdData ad);

    void StartDownloadingAssets(int adsDownloadedInAdvance);
    void QueueNextAdForDownload();
    bool IsNextAdAvailable(bool requireHostContent, bool requireAssetContent);
    // The advert to show now (a copy), or nothing; see the class comment for the order.
    std::optional<AdData> GetNextReadyQueueElement(bool requireHostContent, bool requireAssetContent);
    void Advance();

    std::size_t Count() const;
    // The advert itself, as the download manager writes into it; null past the end.
    std::shared_ptr<AdData> Element(std::size_t index) const;
    std::int32_t CurrentAdIndex() const;
    std::vector<std::int32_t> NotReadyElements() const;
    bool IsAnyAdReady() const;

private:
    bool CanShow(const AdData& ad) const;
    bool PassesAt(std::size_t index, bool requireHostContent, bool requireAssetContent, bool addToNotReady);
    bool IsNotReadyListed(std::int32_t index) const;
    // Whether the advert can never become ready in this run.
    bool HasFailedCreative(const AdData& ad) const;

    std::string placementId_;
    QueueContext context_;
    std::vector<std::shared_ptr<AdData>> queue_;
    std::int32_t currentAdIndex_ = 0;
    std::vector<std::int32_t> notReadyElements_;
    bool isAnyAdReady_ = false;
    // The creatives each advert has asked the download manager for (the advert, whether content): the
    // manager writes a path only into the adverts that asked for it.
    std::set<std::pair<const AdData*, bool>> asked_;
    // Re-entrant: a creative already on the device may be written from inside QueueAssetDownload.
    mutable std::recursive_mutex queueLock_;
};

}  // namespace Talvex::CrossPromo
