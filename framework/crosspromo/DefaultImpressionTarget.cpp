/*
 * Sends an advert's impression request and repeats it on failure, completing one promise with the
 * final outcome.
 */
#include "framework/crosspromo/DefaultImpressionTarget.h"

#include "framework/logging/Log.h"

namespace Talvex::CrossPromo {

AsyncBool DefaultImpressionTarget::ExecuteImpression(AdUnit, const DisplayedAdInfo& adInfo) {
    if (adInfo.impressionTrackingUrl.empty()) return AsyncBool::FromResult(false);
    Privacy::Promise<bool> result;
    Attempt(adInfo.impressionTrackingUrl, 1, result);
    return result.GetFuture();
}

// Each retry starts from the previous answer's callback, so requests never overlap. The promise is
// passed along and completed once: if attempts 1 and 2 fail, attempt 3 settles it as true or as
// false, since 3 >= kAttempts.
void DefaultImpressionTarget::Attempt(std::string url, int attempt, Privacy::Promise<bool> result) {
    auto request = engine::net::HttpRequest::Get(url);
    httpClient_.Send(std::move(request), [this, url, attempt, result](engine::net::HttpResponse response) {
        if (response.ok()) {
            result.SetResult(true);
            return;
        }
        // Errors other than HttpLayer get this extra warning with their text; every failed attempt
        // gets the one below.
        if (response.error != engine::net::HttpError::None && response.error != engine::net::HttpError::HttpLayer)
            Log::WarningFormat("[cp] Unexpected exception when sending impression.\n{0}",
                               std::string(engine::net::ToString(response.error)) + ": " + response.errorText);
        Log::WarningFormat("[cp] Can't execute impression request on attempt {0} of 3.", attempt);
        if (attempt >= kAttempts) {
            result.SetResult(false);
            return;
        }
        Attempt(url, attempt + 1, result);
    });
}

}  // namespace Talvex::CrossPromo
