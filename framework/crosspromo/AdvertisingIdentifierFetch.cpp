/*
 * Asks the advertisements service for its identifier status and turns that answer into a plain
 * string future. Each path settles one promise whose copies are held by the callbacks, so the
 * caller gets its future at once and the result may arrive later. Every path without a usable
 * identifier yields kDefaultIdfa, except a faulted query, whose exception is passed on.
 */
#include "framework/crosspromo/AdvertisingIdentifierFetch.h"

#include "framework/crosspromo/PlovoConfigNode.h"
#include "framework/host/Core.h"
#include "framework/logging/Log.h"
#include "framework/privacy/IAdvertisementsService.h"

namespace Talvex::CrossPromo {

Privacy::Future<std::string> FetchAdvertisingIdentifier(bool warnWithoutService) {
    using Privacy::Future;
    const auto service = Core::GetService<Advertisements::IAdvertisementsService>();
    if (!service) {
        if (warnWithoutService)
            Log::Warning(
                "[plovo] Advertisements service is not available in the project, and the advertising identifier "
                "can't be fetched");
        return Future<std::string>::FromResult(kDefaultIdfa);
    }
    const Advertisements::StatusFuture status = service->GetAdvertisingIdentifierStatusAsync();
    Privacy::Promise<std::string> result;
    const auto unsupported = [result] {
        Log::Info("[plovo] This platform does not support advertising identifier.");
        result.SetResult(kDefaultIdfa);
    };
    // An invalid future can take no continuation, so it is settled here as unsupported instead of
    // reaching Then.
    if (!status.Valid()) {
        unsupported();
        return result.GetFuture();
    }
    status.Then([result, unsupported](const Advertisements::StatusFuture& done) {
        // The fault has to be tested before Result is read; a missing answer is then treated like
        // an unsupported platform.
        if (done.IsFaulted()) {
            result.SetException(done.Exception());
            return;
        }
        const auto& answer = done.Result();
        if (!answer || !answer->IsSupported()) {
            unsupported();
        } else if (!answer->ErrorMessage().empty()) {
            Log::Error("[plovo] There was an error fetching advertising identifier " + answer->ErrorMessage());
            result.SetResult(kDefaultIdfa);
        } else {
            result.SetResult(answer->AdvertisingIdentifier().empty() ? std::string(kDefaultIdfa)
                                                                     : answer->AdvertisingIdentifier());
        }
    });
    return result.GetFuture();
}

}  // namespace Talvex::CrossPromo
