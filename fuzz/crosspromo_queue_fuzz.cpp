// The ad server's queue answer read from an untrusted body, converted and handed to a controller.
//
// Properties, besides what the sanitizers catch: reading fails only with std::runtime_error; an
// empty body or a JSON null reads as nothing, and any other body a full JSON reading refuses (or
// that is no object) fails; each list converts to one entry per element, every entry carrying its
// content creative under "video" (the one its creationId names) and the "default" placement, the
// banner picture following the width rule; and a controller given the entries holds them all in
// order and offers none of them, as no creative has arrived.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "framework/crosspromo/AdUnitControllerBase.h"
#include "framework/crosspromo/AssetsDownloadManager.h"
#include "framework/crosspromo/BannerController.h"
#include "framework/crosspromo/ICreativeDownloads.h"
#include "framework/crosspromo/InterstitialController.h"
#include "framework/crosspromo/PlovoWire.h"
#include "framework/crosspromo/RewardedController.h"
#include "fuzz/FuzzSupport.h"

using namespace Talvex::CrossPromo;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLogs();
    return 0;
}

namespace {

void CheckList(const QueueResponse& response, QueueList list) {
    std::vector<QueueElement> elements;
    try {
        elements = response.List(list);
    } catch (const std::runtime_error&) {
        return;
    }
    for (const float width : {320.0f, 728.0f}) {
        const auto entries = ToWaterfallEntries(
            list, elements, {.bannerHtmlContainer = "https://c/banner.html", .supportedBannerWidth = width});
        fuzz::Check(entries.size() == elements.size(), "an element was lost or added in conversion");
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const auto video = entries[i].contentAssetsUrl.find("video");
            fuzz::Check(video != entries[i].contentAssetsUrl.end(), "an entry has no video creative");
            fuzz::Check(video->second == entries[i].creationId, "the creation id is not the content creative");
            fuzz::Check(entries[i].targetPlacement == "default", "an entry is not for the default placement");
            fuzz::Check(entries[i].internalId == elements[i].appId, "an entry lost its app id");
            if (list == QueueList::Banners) {
                const std::string& expected = width > 700 ? elements[i].ipadBannerUrl : elements[i].standardBannerUrl;
                fuzz::Check(video->second == expected, "the banner picture ignores the width rule");
                fuzz::Check(entries[i].hostAssetUrl == "https://c/banner.html", "a banner lost its host page");
            }
        }

        AssetsDownloadManager downloads([] { return nullptr; });
        BannerController controller(
            {.queue = {.canShowAd = {}, .downloads = &downloads}, .adsDownloadedInAdvance = [] { return 2; }});
        controller.SetWaterfallsData(entries);
        fuzz::Check(controller.IsAvailable(), "a converted list was not taken");
        std::size_t held = 0;
        for (const auto& entry : entries) {
            AdQueue* queue = controller.QueueFor(entry.targetPlacement);
            fuzz::Check(queue != nullptr, "a placement has no queue");
            held = queue->Count();
        }
        fuzz::Check(held == entries.size(), "the queue does not hold every entry");
        bool anyReadyWithoutDownloads = false;
        for (const auto& entry : entries)
            anyReadyWithoutDownloads |= entry.hostAssetUrl.empty() && entry.contentAssetsUrl.at("video").empty();
        if (!entries.empty() && !anyReadyWithoutDownloads)
            fuzz::Check(!controller.IsAdAvailableForPlacement("default"), "an advert without creatives was offered");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view body(reinterpret_cast<const char*>(data), size);
    std::optional<QueueResponse> response;
    try {
        response = QueueResponse::Read(body);
    } catch (const std::runtime_error&) {
        return 0;
    }
    if (!response) {
        const bool blank = body.find_first_not_of(" \t\r\n") == std::string_view::npos;
        const auto document = nlohmann::json::parse(body, nullptr, false);
        fuzz::Check(blank || (!document.is_discarded() && document.is_null()), "a non-null body read as nothing");
        return 0;
    }
    const auto document = nlohmann::json::parse(body, nullptr, false);
    fuzz::Check(!document.is_discarded() && document.is_object(), "a body that is no JSON object was read");
    for (const QueueList list :
         {QueueList::Banners, QueueList::EmbeddedSquares, QueueList::Interstitials, QueueList::Rewarded})
        CheckList(*response, list);
    return 0;
}
