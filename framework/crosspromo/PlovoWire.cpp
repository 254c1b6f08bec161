/*
 * Writes the request bodies and turns the server's answer into waterfall entries.
 * QueueResponse::Read checks the outer shape and keeps queueAdUnits as raw JSON; List then checks
 * and reads one list when asked, so a fault in one list does not show until that list is read.
 * ToWaterfallEntries chooses the host page and the content asset for each unit. Shape errors are
 * thrown as std::runtime_error with the path of the bad value. Bodies use ordered JSON, so keys
 * appear in the order they are assigned.
 */
#include "framework/crosspromo/PlovoWire.h"

#include <stdexcept>

namespace Talvex::CrossPromo {
namespace {

using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;

// Callers cannot tell a missing or null field from an empty string. The where argument is only for
// the message: "banners[2]" with the name "clickUrl" gives "banners[2].clickUrl is not a string".
std::string StringField(const Json& object, const char* name, const std::string& where) {
    const auto it = object.find(name);
    if (it == object.end() || it->is_null()) return {};
    if (!it->is_string()) throw std::runtime_error(where + "." + name + " is not a string");
    return it->get<std::string>();
}

// Keys as they stand in the answer. They differ from QueueListLogName, which writes "embedded
// squares" for the log, so one cannot replace the other.
const char* ListKey(QueueList list) {
    switch (list) {
        case QueueList::Banners:
            return "banners";
        case QueueList::EmbeddedSquares:
            return "embeddedSquares";
        case QueueList::Interstitials:
            return "interstitials";
        case QueueList::Rewarded:
            return "rewarded";
    }
    return "";
}

// Answers are refused beyond this nesting, long before reading or releasing them could run deep.
constexpr int kMaxDepth = 64;

// Scans the raw text, counting open brackets outside strings, and stops as soon as the limit is
// passed: with a limit of 64, the 65th open level returns true. Bracket kinds are not matched
// against each other, as malformed text is left to the parser.
bool NestsDeeperThan(std::string_view text, int limit) {
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // Skips the escaped character, so that an escaped quote does not end the string and
            // make brackets inside it count as nesting.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit) return true;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return false;
}

}  // namespace

std::string QueuePayload::ToJson() const {
    OrderedJson body;
    body["idfa"] = idfa;
    body["idfv"] = idfv;
    body["appId"] = appId;
    body["regionCode"] = regionCode;
    body["deviceLanguage"] = deviceLanguage;
    body["adUnits"] = adUnits;
    // The strings must be valid UTF-8, or dump throws.
    return body.dump();
}

// Each key is written even when its value is empty, so the server gets an empty string and not a
// missing field.
std::string EventPayload::ToJson() const {
    OrderedJson body;
    body["idfa"] = idfa;
    body["idfv"] = idfv;
    body["appId"] = appId;
    body["eventType"] = eventType;
    body["adUnitType"] = adUnitType;
    body["promotedAppName"] = promotedAppName;
    body["promotedAppId"] = promotedAppId;
    body["promotedAppType"] = promotedAppType;
    body["clickTrackingUrl"] = clickTrackingUrl;
    body["assetUrl"] = assetUrl;
    return body.dump();
}

std::string EventAdUnitType(AdUnit unit) {
    switch (unit) {
        case AdUnit::EmbeddedSquare:
            return "default";
        case AdUnit::Banner:
            return "banner";
        case AdUnit::Interstitial:
            return "interstitial";
        case AdUnit::Rewarded:
            return "rewarded";
    }
    // Reached only by a value outside the four units. The switch has no default label, which lets
    // compilers warn when a new unit is not handled.
    return "default";
}

std::string WithoutIdentifier(std::string_view body) {
    // Parsing without exceptions gives a discarded value for bad text. Since the identifier cannot
    // be located in such text, none of it is shown.
    auto json = OrderedJson::parse(body, nullptr, false);
    if (json.is_discarded() || !json.is_object()) return "(not shown)";
    // The test is needed because assigning through the key would add "idfa" to a body that has
    // none. Only this top-level field is replaced; the rest, idfv included, stays in the log line.
    if (json.contains("idfa")) json["idfa"] = "(removed)";
    return json.dump();
}

const char* QueueListLogName(QueueList list) {
    switch (list) {
        case QueueList::Banners:
            return "banners";
        case QueueList::EmbeddedSquares:
            return "embedded squares";
        case QueueList::Interstitials:
            return "interstitials";
        case QueueList::Rewarded:
            return "rewarded";
    }
    return "";
}

AdUnit QueueListUnit(QueueList list) {
    switch (list) {
        case QueueList::Banners:
            return AdUnit::Banner;
        case QueueList::EmbeddedSquares:
            return AdUnit::EmbeddedSquare;
        case QueueList::Interstitials:
            return AdUnit::Interstitial;
        case QueueList::Rewarded:
            return AdUnit::Rewarded;
    }
    return AdUnit::Banner;
}

std::optional<QueueResponse> QueueResponse::Read(std::string_view text) {
    if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) return std::nullopt;
    // Must run before the parser, so that text nested too deeply is never built into a JSON tree.
    if (NestsDeeperThan(text, kMaxDepth)) throw std::runtime_error("the queue response is nested too deeply");
    Json json;
    try {
        json = Json::parse(text);
    } catch (const Json::exception& e) {
        // Rethrown as std::runtime_error, so parse and shape errors reach the caller as one type.
        throw std::runtime_error(std::string("the queue response is not JSON: ") + e.what());
    }
    if (json.is_null()) return std::nullopt;
    if (!json.is_object()) throw std::runtime_error("the queue response is not a JSON object");
    QueueResponse response;
    response.appId = StringField(json, "appId", "response");
    // A missing and a null queueAdUnits both leave the member null. Read still succeeds then, and
    // List is what throws.
    if (const auto units = json.find("queueAdUnits"); units != json.end()) {
        if (!units->is_null() && !units->is_object())
            throw std::runtime_error("response.queueAdUnits is not an object");
        response.queueAdUnits = *units;
    }
    return response;
}

std::vector<QueueElement> QueueResponse::List(QueueList list) const {
    // A missing queueAdUnits is an error, while a single missing or null list below just means no
    // adverts for that unit.
    if (queueAdUnits.is_null()) throw std::runtime_error("the queue response has no queueAdUnits");
    const char* key = ListKey(list);
    const auto it = queueAdUnits.find(key);
    if (it == queueAdUnits.end() || it->is_null()) return {};
    if (!it->is_array()) throw std::runtime_error(std::string("queueAdUnits.") + key + " is not an array");
    std::vector<QueueElement> elements;
    for (std::size_t i = 0; i < it->size(); ++i) {
        const Json& item = (*it)[i];
        const std::string where = std::string(key) + "[" + std::to_string(i) + "]";
        if (!item.is_object()) throw std::runtime_error(where + " is not an object");
        const auto assets = item.find("assets");
        // A null assets value is refused like a missing one. The exception drops the whole list,
        // including elements already read.
        if (assets == item.end() || !assets->is_object()) throw std::runtime_error(where + " has no assets");
        const std::string at = where + ".assets";
        QueueElement element{
            .appId = StringField(item, "appId", where),
            .appStoreProductPageId = StringField(item, "appStoreProductPageId", where),
            .alternativeClickUrl = StringField(item, "alternativeClickUrl", where),
            .appName = StringField(item, "appName", where),
            .clickUrl = StringField(item, "clickUrl", where),
            .impressionUrl = StringField(item, "impressionUrl", where),
            .mediaType = StringField(item, "mediaType", where),
            .standardBannerUrl = {},
            .ipadBannerUrl = {},
            .htmlUrl = {},
            .videoUrl = {},
        };
        // Only the assets the list uses are read, so the others stay empty and are not checked: a
        // numeric htmlUrl in an embedded square passes unnoticed, but in an interstitial it
        // throws.
        if (list == QueueList::Banners) {
            element.standardBannerUrl = StringField(*assets, "standardBannerUrl", at);
            element.ipadBannerUrl = StringField(*assets, "ipadBannerUrl", at);
        } else {
            element.videoUrl = StringField(*assets, "videoUrl", at);
            if (list != QueueList::EmbeddedSquares) element.htmlUrl = StringField(*assets, "htmlUrl", at);
        }
        elements.push_back(std::move(element));
    }
    return elements;
}

std::vector<WaterfallEntry> ToWaterfallEntries(QueueList list, const std::vector<QueueElement>& elements,
                                               const ConversionSettings& settings) {
    std::vector<WaterfallEntry> entries;
    entries.reserve(elements.size());
    for (const QueueElement& element : elements) {
        std::string host;
        std::string content;
        switch (list) {
            case QueueList::Banners:
                host = settings.bannerHtmlContainer;
                // A width of 728 takes the iPad image; 320, and exactly 700, take the standard
                // one. If the chosen address is empty the other is not tried.
                content = settings.supportedBannerWidth > 700 ? element.ipadBannerUrl : element.standardBannerUrl;
                break;
            case QueueList::EmbeddedSquares:
                // Embedded squares have no host page, so host stays empty.
                content = element.videoUrl;
                break;
            case QueueList::Interstitials:
            case QueueList::Rewarded:
                host = element.htmlUrl;
                content = element.videoUrl;
                break;
        }
        // The content address goes under "video" for each list, banners included, and also serves
        // as creationId. It is used twice and therefore copied, while host is used once and moved.
        // Because internalId is the element's appId, two adverts for the same app share it.
        entries.push_back(WaterfallEntry{
            .internalId = element.appId,
            .targetPlacement = "default",
            .hostAssetUrl = std::move(host),
            .contentAssetsUrl = {{"video", content}},
            .impressionUrl = element.impressionUrl,
            .clickUrl = element.clickUrl,
            .displayName = element.appName,
            .creationId = content,
            .mediaType = element.mediaType,
            .appStoreProductPageId = element.appStoreProductPageId,
            .alternativeClickUrl = element.alternativeClickUrl,
        });
    }
    return entries;
}

}  // namespace Talvex::CrossPromo
