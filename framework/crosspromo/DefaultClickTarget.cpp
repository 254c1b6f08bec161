/*
 * Answers a click by opening an advert link, with a separate tracking request when the advert has
 * an alternative address.
 */
#include "framework/crosspromo/DefaultClickTarget.h"

#include <stdexcept>

#include "framework/crosspromo/Links.h"

namespace Talvex::CrossPromo {

AsyncBool DefaultClickTarget::ExecuteClick(AdUnit, const DisplayedAdInfo& adInfo) {
    if (!adInfo.alternativeClickUrl.empty()) {
        // The tracking request's outcome becomes the answer if the link opens: true on a reply
        // without an error, a faulted future otherwise.
        Privacy::Promise<bool> result;
        httpClient_.Send(engine::net::HttpRequest::Get(adInfo.clickTrackingUrl), [result](engine::net::HttpResponse r) {
            if (r.error != engine::net::HttpError::None) {
                result.SetException(std::make_exception_ptr(std::runtime_error(
                    std::string("click tracking request failed: ") + engine::net::ToString(r.error))));
                return;
            }
            result.SetResult(true);
        });
        // Opened at once, without waiting for the tracking answer.
        const bool opened = OpenAdvertLink(adInfo.alternativeClickUrl);
        if (opened) return result.GetFuture();
        // When the link did not open, the answer is false, but it still waits for the tracking
        // request to end, and a failure of that request is dropped.
        Privacy::Promise<bool> refused;
        result.GetFuture().Then([refused](const AsyncBool&) { refused.SetResult(false); });
        return refused.GetFuture();
    }
    if (!adInfo.clickTrackingUrl.empty()) return AsyncBool::FromResult(OpenAdvertLink(adInfo.clickTrackingUrl));
    return AsyncBool::FromResult(false);
}

}  // namespace Talvex::CrossPromo
