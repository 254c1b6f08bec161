/*
 * Sends one GET for the click tracking address and answers from its callback, where each path
 * settles the promise once, so a failed response cannot leave the future already handed back
 * waiting.
 */
#include "framework/crosspromo/RedirectAndOpenStoreClickTarget.h"

#include "framework/crosspromo/Links.h"

namespace Talvex::CrossPromo {

AsyncBool RedirectAndOpenStoreClickTarget::ExecuteClick(AdUnit, const DisplayedAdInfo& adInfo) {
    if (adInfo.clickTrackingUrl.empty()) return AsyncBool::FromResult(false);
    Privacy::Promise<bool> result;
    auto request = engine::net::HttpRequest::Get(adInfo.clickTrackingUrl);
    request.followRedirects = false;
    httpClient_.Send(std::move(request), [result, tracking = adInfo.clickTrackingUrl](engine::net::HttpResponse r) {
        if (r.error != engine::net::HttpError::None) {
            result.SetResult(false);
            return;
        }
        // With following switched off, a 302 arrives here with its Location; another status, such
        // as 200 or 301, opens the tracking address itself.
        const std::string target = r.status == 302 ? r.location : tracking;
        const auto parts = ParseAbsoluteUrl(target);
        if (!parts) {
            result.SetResult(false);
            return;
        }
        result.SetResult(OpenAdvertLink(StorePageOrSelf(target, *parts)));
    });
    return result.GetFuture();
}

}  // namespace Talvex::CrossPromo
