#pragma once
// The ad server's JSON records: the queue query and its answer, the impression event, and the
// conversion of an answer's lists into waterfall entries. Keys are the records' field names.
//
// Reading is strict about shape and lenient about content: a missing or null string field reads
// as empty; a value of another type, an answer that is no JSON object, or an element without
// `assets` throws std::runtime_error.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "framework/crosspromo/AdData.h"
#include "framework/crosspromo/AdUnit.h"

namespace Talvex::CrossPromo {

struct QueuePayload {
    std::string idfa;
    std::string idfv;
    std::string appId;
    std::string regionCode;
    std::string deviceLanguage;
    std::vector<std::string> adUnits;

    std::string ToJson() const;
};

struct EventPayload {
    std::string idfa;
    std::string idfv;
    std::string appId;
    std::string eventType = "display";
    std::string adUnitType;
    std::string promotedAppName;
    std::string promotedAppId;
    std::string promotedAppType;
    std::string clickTrackingUrl;
    std::string assetUrl;

    std::string ToJson() const;
};

// "default" for EmbeddedSquare, "banner", "interstitial", "rewarded".
std::string EventAdUnitType(AdUnit unit);

// A request body fit for a log line: the advertising identifier's value is removed.
std::string WithoutIdentifier(std::string_view body);

// The four lists of an answer, in the order they are handed over.
enum class QueueList { Banners, EmbeddedSquares, Interstitials, Rewarded };
// "banners", "embedded squares", "interstitials", "rewarded", as the log lines name them.
const char* QueueListLogName(QueueList list);
AdUnit QueueListUnit(QueueList list);

struct QueueElement {
    std::string appId;
    std::string appStoreProductPageId;
    std::string alternativeClickUrl;
    std::string appName;
    std::string clickUrl;
    std::string impressionUrl;
    std::string mediaType;
    // The assets of every element kind; each kind reads its own.
    std::string standardBannerUrl;
    std::string ipadBannerUrl;
    std::string htmlUrl;
    std::string videoUrl;
};

struct QueueResponse {
    std::string appId;
    // Null when the answer has none.
    nlohmann::json queueAdUnits;

    // Nothing for an empty body or a JSON null.
    static std::optional<QueueResponse> Read(std::string_view text);
    // The list's elements; empty when the list is missing or null. Throws when the answer has no
    // `queueAdUnits` or an element is malformed.
    std::vector<QueueElement> List(QueueList list) const;
};

struct ConversionSettings {
    std::string bannerHtmlContainer;
    float supportedBannerWidth = 320;
};

// One entry per element, in answer order, for the list's unit.
std::vector<WaterfallEntry> ToWaterfallEntries(QueueList list, const std::vector<QueueElement>& elements,
                                               const ConversionSettings& settings);

}  // namespace Talvex::CrossPromo
