/*
 * Sorts waterfall entries into one rotation queue per placement and answers which advert to show
 * next. SetWaterfallsData must finish before any advert is offered. NextAdvertForPlacement hands
 * out a copy, and AdvanceQueue then moves the rotation on and asks for another download. An
 * unknown placement has no advert.
 */
#include "framework/crosspromo/AdUnitControllerBase.h"

#include <stdexcept>

#include "framework/logging/Log.h"

namespace Talvex::CrossPromo {

// The base offers no ad object.
std::shared_ptr<IAd> AdUnitControllerBase::GetAdForPlacement(const std::string&) { return nullptr; }

void AdUnitControllerBase::SetWaterfallsData(const std::vector<WaterfallEntry>& entries) {
    const std::string unit(AdUnitName(SupportedAdUnit()));
    Log::InfoFormat("[CP] Received waterfalls for {0}. Entries: {1}", unit, entries.size());
    // The old queues go before the new entries are read, so an entry without a "video" asset
    // throws and leaves the controller with no queues, not a partly built set.
    placementQueues_.clear();
    std::map<std::string, std::unique_ptr<AdQueue>> queues;
    for (const WaterfallEntry& entry : entries) {
        const auto video = entry.contentAssetsUrl.find("video");
        if (video == entry.contentAssetsUrl.end())
            throw std::invalid_argument("waterfall entry for " + entry.internalId + " has no \"video\" content asset");
        auto& queue = queues[entry.targetPlacement];
        // The map lookup creates an empty pointer for a new placement; later entries for it join
        // the same queue in the order received.
        if (!queue) queue = std::make_unique<AdQueue>(entry.targetPlacement, context_.queue);
        queue->Append(AdData{
            .internalIdentifier = entry.internalId,
            .name = entry.displayName,
            .remoteHostAssetUrl = entry.hostAssetUrl,
            .remoteContentAssetUrl = video->second,
            .impressionUrl = entry.impressionUrl,
            .clickUrl = entry.clickUrl,
            .localContentAssetUrl = {},
            .localHostAssetUrl = {},
            .creationId = entry.creationId,
            .mediaType = entry.mediaType,
            .appStoreProductPageId = entry.appStoreProductPageId,
            .alternativeClickUrl = entry.alternativeClickUrl,
        });
    }
    placementQueues_ = std::move(queues);
    Log::InfoFormat("[CP] Finished setting waterfalls data for {0}", unit);
    // Without a configured count, each queue prewarms one advert.
    const int inAdvance = context_.adsDownloadedInAdvance ? context_.adsDownloadedInAdvance() : 1;
    // Started only once each queue holds its full list, because the number of downloads is capped
    // by the queue's length at that moment.
    for (auto& [placement, queue] : placementQueues_) queue->StartDownloadingAssets(inAdvance);
    isAvailable_ = true;
}

// The map keeps ownership: the pointer is valid only until the next SetWaterfallsData.
AdQueue* AdUnitControllerBase::QueueFor(const std::string& placement) {
    const auto it = placementQueues_.find(placement);
    return it == placementQueues_.end() ? nullptr : it->second.get();
}

// Not a pure query: the lookup may move the queue's position past adverts that are not ready.
bool AdUnitControllerBase::IsAdAvailableForPlacement(const std::string& placement) {
    if (!isAvailable_) return false;
    AdQueue* queue = QueueFor(placement);
    return queue && queue->GetNextReadyQueueElement(false, true).has_value();
}

std::optional<AdData> AdUnitControllerBase::NextAdvertForPlacement(const std::string& placement) {
    if (!isAvailable_) return std::nullopt;
    AdQueue* queue = QueueFor(placement);
    if (!queue) return std::nullopt;
    return queue->GetNextReadyQueueElement(RequiresHostContent(), true);
}

void AdUnitControllerBase::AdvanceQueue(const std::string& placement) {
    if (placement.empty()) throw std::invalid_argument("Value cannot be null or empty. (Parameter 'placement')");
    // An unknown placement is ignored, unlike an empty one, which throws.
    if (AdQueue* queue = QueueFor(placement)) queue->Advance();
}

}  // namespace Talvex::CrossPromo
