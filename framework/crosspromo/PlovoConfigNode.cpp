/*
 * Reads the ad server's settings from the configuration and builds request addresses from them.
 * PlovoEndpoint() lets the running core's services address override the node's own, then accepts
 * only https, or plain http to the device itself.
 */
#include "framework/crosspromo/PlovoConfigNode.h"

#include <stdexcept>

#include "framework/crosspromo/Links.h"
#include "framework/host/Core.h"

namespace Talvex::CrossPromo {
namespace {

bool IsLoopbackHost(const std::string& host) {
    if (host == "localhost" || host == "[::1]") return true;
    // 127.0.0.0/8 written as four decimal numbers.
    if (host.rfind("127.", 0) != 0) return false;
    int dots = 0;
    for (char c : host) {
        if (c == '.')
            ++dots;
        else if (c < '0' || c > '9')
            return false;
    }
    return dots == 3;
}

}  // namespace

void PlovoConfigNode::Read(const ConfigNodeReader& reader) {
    reader.Field("serviceUrl", serviceUrl);
    reader.Field("appStoreId", appStoreId);
    reader.Field("useDifferentAppIdInEditor", useDifferentAppIdInEditor);
    reader.Field("applicationIdentifier", applicationIdentifier);
    reader.Field("editorIdfa", editorIdfa);
    reader.Field("bannerHtmlContainer", bannerHtmlContainer);
    reader.Field("queryForBanners", queryForBanners);
    reader.Field("queryForEmbeddedSquare", queryForEmbeddedSquare);
    reader.Field("queryForInterstitials", queryForInterstitials);
    reader.Field("queryForRewarded", queryForRewarded);
}

// Answers true only when it changed the node. A second call then finds the new address and answers
// false, provided the two constants differ.
bool PlovoConfigNode::UpgradeVersion() {
    if (serviceUrl != kRetiredServiceUrl) return false;
    serviceUrl = kDefaultServiceUrl;
    return true;
}

PlovoConfigNode ReadPlovoConfigNode() {
    // A missing node gives the defaults of the type, so callers need no null check.
    auto node = Core::Config().GetDeserializedPropertyTree<PlovoConfigNode>(kPlovoNodeKey);
    return node ? *node : PlovoConfigNode{};
}

std::string PlovoEndpoint(const PlovoConfigNode& node, const std::string& path) {
    std::string base = node.serviceUrl;
    if (const Core* core = Core::Current(); core && !core->servicesUrl().empty()) base = core->servicesUrl();
    // No address at all gives an empty result, while a malformed or refused one throws, so callers
    // must handle both.
    if (base.empty()) return {};
    const auto parts = ParseAbsoluteUrl(base);
    if (!parts) throw std::invalid_argument("the ad server address is not an absolute URL");
    if (parts->scheme != "https" && !(parts->scheme == "http" && IsLoopbackHost(parts->host)))
        throw std::invalid_argument("the ad server address must use https (plain http only on a loopback address)");
    const auto authorityStart = base.find("://") + 3;
    const auto authorityEnd = base.find_first_of("/?#", authorityStart);
    // Without a '/', '?' or '#' the end is npos, and the huge count simply takes the rest of the
    // text.
    std::string authority = base.substr(authorityStart, authorityEnd - authorityStart);
    // No credentials are sent to the ad server (nor logged with the address).
    if (const auto at = authority.rfind('@'); at != std::string::npos) authority.erase(0, at + 1);
    // Keeps the port but drops the base's own path and query: "user@host:8443/v1" with the path
    // "ads" ends as "host:8443/ads". `path` should come without a leading slash, as one is added
    // here.
    return parts->scheme + "://" + authority + "/" + path;
}

}  // namespace Talvex::CrossPromo
