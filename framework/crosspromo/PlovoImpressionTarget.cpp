/*
 * Posts a JSON display event to the ad server for a shown advert and keeps the identifiers that
 * event carries. Initialize stores the app id and, once consent is granted, starts a fetch that
 * fills idfa_ later. ExecuteImpression can run before that fetch ends and then sends the default
 * identifier. Consent is read again for each impression, so the stored identifier alone never
 * decides what is sent. Deinitialize cuts off the consent subscription, the requests and a pending
 * fetch.
 */
#include "framework/crosspromo/PlovoImpressionTarget.h"

#include "framework/crosspromo/AdvertisingIdentifierFetch.h"
#include "framework/crosspromo/PlovoConfigNode.h"
#include "framework/crosspromo/PlovoWire.h"
#include "framework/crosspromo/TargetChain.h"
#include "framework/host/Core.h"
#include "framework/logging/Log.h"
#include "framework/privacy/IApplicationMetadataService.h"
#include "framework/privacy/IConsentService.h"

namespace Talvex::CrossPromo {
namespace {

using Privacy::ConsentStatus;
using Privacy::ConsentType;

}  // namespace

PlovoImpressionTarget::~PlovoImpressionTarget() { Deinitialize(); }

void PlovoImpressionTarget::Initialize() {
    // Set first, so that an event sent before the fetch completes, or after it has failed, still
    // has a value here.
    idfa_ = kDefaultIdfa;
    const auto metadata = Core::GetService<Metadata::IApplicationMetadataService>();
    appId_ = metadata ? metadata->StoreApplicationIdentifier() : std::string();
    idfv_.clear();
    const auto consent = Core::GetService<Privacy::IConsentService>();
    if (!consent) {
        // Nothing is fetched: without a consent service nobody agreed to the identifier being sent.
        Log::Warning(
            "[plovo] Consent Service implementation is not available in project. App might be liable for using IDFA "
            "w/o consent.");
        return;
    }
    // Denied and Unknown need no branch: idfa_ keeps the default, and the subscription below
    // starts the fetch if consent is granted later.
    if (consent->GetConsentStatus(ConsentType::AdvertisingIdentifier) == ConsentStatus::Granted) FetchIdentifier();
    // The callbacks capture this, so they test this weak token before touching the object; once it
    // has expired they do nothing.
    std::weak_ptr<int> alive = alive_;
    consentChanged_ = consent->ConsentStatusChanged.Subscribe([this, alive](ConsentType type, ConsentStatus status) {
        if (alive.lock() && type == ConsentType::AdvertisingIdentifier && status == ConsentStatus::Granted)
            FetchIdentifier();
    });
}

void PlovoImpressionTarget::Deinitialize() {
    consentChanged_.Unsubscribe();
    httpClient_.Close();
    // Dropping the old token makes the weak copies held by earlier callbacks expire; the new one
    // serves a later Initialize.
    alive_ = std::make_shared<int>(0);
}

void PlovoImpressionTarget::FetchIdentifier() {
    std::weak_ptr<int> alive = alive_;
    // Captures nothing, so both the continuation and the catch block can use it. A failure is only
    // logged and idfa_ stays as it was.
    const auto keep = [](const std::string& error) {
        Log::Error("[plovo] Error fetching Advertising Identifier. " + error);
    };
    try {
        FetchAdvertisingIdentifier(false).Then([this, alive, keep](const Privacy::Future<std::string>& done) {
            if (!alive.lock()) return;
            if (done.IsFaulted())
                keep(DescribeError(done.Exception()));
            else
                idfa_ = done.Result();
        });
    } catch (const std::exception& e) {
        keep(e.what());
    }
}

AsyncBool PlovoImpressionTarget::ExecuteImpression(AdUnit adUnit, const DisplayedAdInfo& adInfo) {
    if (!adInfo.impressionTrackingUrl.empty()) return AsyncBool::FromResult(false);
    const auto consent = Core::GetService<Privacy::IConsentService>();
    // Only an explicit Denied stops the event. Unknown consent, or no consent service, lets it go
    // out, but then without the fetched identifier.
    if (consent && consent->GetConsentStatus(ConsentType::Analytics) == ConsentStatus::Denied)
        return AsyncBool::FromResult(false);
    // The stricter test: nothing but Granted will do. It is needed here because idfa_ still holds
    // the fetched value after consent has been withdrawn.
    const bool identifierAllowed =
        consent && consent->GetConsentStatus(ConsentType::AdvertisingIdentifier) == ConsentStatus::Granted;
    const EventPayload payload{
        .idfa = identifierAllowed ? idfa_ : std::string(kDefaultIdfa),
        .idfv = idfv_,
        .appId = appId_,
        .eventType = "display",
        .adUnitType = EventAdUnitType(adUnit),
        .promotedAppName = adInfo.promotedAppName,
        .promotedAppId = adInfo.promotedAppId,
        .promotedAppType = adInfo.promotedMediaType,
        .clickTrackingUrl = adInfo.clickTrackingUrl,
        .assetUrl = adInfo.creationId,
    };
    const std::string body = payload.ToJson();
    std::string url;
    try {
        url = PlovoEndpoint(ReadPlovoConfigNode(), kEventPath);
        // Thrown so that a missing address takes the same path as a refused one: logged, nothing
        // posted, and the answer is true.
        if (url.empty()) throw std::invalid_argument("no ad server address is configured");
    } catch (const std::exception& e) {
        Log::ErrorFormat("[plovo] Impression event failed client-side.\nException:{0}\nMessage:\n{1}",
                         std::string("invalid_argument"), std::string(e.what()));
        return AsyncBool::FromResult(true);
    }
    Privacy::Promise<bool> result;
    // The callback holds its own copies of the promise and the body, since it may run after this
    // function has returned. It does not use this, so it needs no token.
    httpClient_.Send(engine::net::HttpRequest::PostJson(url, body), [result, body](engine::net::HttpResponse r) {
        using engine::net::HttpError;
        if (r.error == HttpError::HttpLayer) {
            Log::WarningFormat("[plovo] Failed to send impression event.\nException:{0}\nMessage:\n{1}",
                               std::string("HttpClient"), r.errorText);
        } else if (r.error != HttpError::None) {
            Log::ErrorFormat("[plovo] Impression event failed client-side.\nException:{0}\nMessage:\n{1}",
                             std::string(engine::net::ToString(r.error)), r.errorText);
        } else if (!r.ok()) {
            Log::ErrorFormat("[plovo] Impression event failed server-side.\nHttp code:{0}\nMessage:\n{1}\nPayload: {2}",
                             r.status, r.body, WithoutIdentifier(body));
        }
        result.SetResult(true);
    });
    return result.GetFuture();
}

}  // namespace Talvex::CrossPromo
