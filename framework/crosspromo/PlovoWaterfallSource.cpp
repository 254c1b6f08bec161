/*
 * Asks the ad server for advert lists and passes them to the unit controllers, with consent
 * deciding when the query starts and which identifier it carries. Control runs from Initialize
 * through ActOnConsent, and through the identifier fetch when consent is granted, to
 * QueryServiceForAds. That method fills url_ and body_, which SendAttempt and OnAnswer reuse for
 * each retry. A good answer goes through ProcessQueueResponse to HandOver, one list at a time.
 * Deinitialize clears the state these steps test and expires the token held by delayed callbacks.
 */
#include "framework/crosspromo/PlovoWaterfallSource.h"

#include <exception>
#include <stdexcept>

#include "framework/crosspromo/AdUnitControllerBase.h"
#include "framework/crosspromo/AdvertisingIdentifierFetch.h"
#include "framework/crosspromo/BannerController.h"
#include "framework/crosspromo/TargetChain.h"
#include "framework/host/Core.h"
#include "framework/logging/Log.h"
#include "framework/privacy/IApplicationMetadataService.h"
#include "framework/privacy/IConsentService.h"
#include "framework/privacy/SystemLocaleProvider.h"
#include "framework/utility/CInvoker.h"

namespace Talvex::CrossPromo {
namespace {

using Privacy::ConsentStatus;
using Privacy::ConsentType;

constexpr const char* kNoConsentServiceWarning =
    "[plovo] Consent Service implementation is not available in project. App might be liable for using IDFA w/o "
    "consent.";

// Empty when there is no metadata service; QueryServiceForAds then logs a warning and sends
// nothing.
std::string StoreApplicationIdentifier() {
    const auto metadata = Core::GetService<Metadata::IApplicationMetadataService>();
    return metadata ? metadata->StoreApplicationIdentifier() : std::string();
}

// Gives callers of GetSkAdNetworkSignatureAsync a real object with empty or zero values, so they
// get no null pointer.
struct EmptySignature final : IAdSignature {
    std::string Signature() const override { return {}; }
    std::string Nonce() const override { return {}; }
    std::int64_t Timestamp() const override { return 0; }
    std::uint16_t CampaignId() const override { return 0; }
    std::string PromotedAppId() const override { return {}; }
    std::string PromotingAppId() const override { return {}; }
};

}  // namespace

PlovoWaterfallSource::~PlovoWaterfallSource() { Deinitialize(); }

void PlovoWaterfallSource::Initialize(GetAdControllerFunc getAdController) {
    // The controller lookup, the configuration and the app id must be stored before consent is
    // looked at, because ActOnConsent can send the query straight away.
    getAdController_ = std::move(getAdController);
    configNode_ = ReadPlovoConfigNode();
    appId_ = StoreApplicationIdentifier();
    idfv_.clear();
    Log::Info("Initializing plovo waterfall source");
    if (const auto consent = Core::GetService<Privacy::IConsentService>()) {
        ActOnConsent(consent->GetConsentStatus(ConsentType::AdvertisingIdentifier));
        return;
    }
    // Without a consent service nobody has agreed to the identifier being sent.
    Log::Warning(kNoConsentServiceWarning);
    idfa_ = kDefaultIdfa;
    QueryServiceForAds();
}

// Resetting configNode_ also acts as the stopped state: QueryServiceForAds, ProcessQueueResponse
// and BannerHostPage each test it and return early. Replacing alive_ expires the token held by a
// consent callback, an identifier fetch or a retry wait.
void PlovoWaterfallSource::Deinitialize() {
    getAdController_ = nullptr;
    configNode_.reset();
    consentChanged_.Unsubscribe();
    client_.Close();
    alive_ = std::make_shared<int>(0);
}

Privacy::Future<std::shared_ptr<const IAdSignature>> PlovoWaterfallSource::GetSkAdNetworkSignatureAsync(
    const std::string&, AdUnit, std::uint16_t) {
    return Privacy::Future<std::shared_ptr<const IAdSignature>>::FromResult(std::make_shared<EmptySignature>());
}

// Granted and Denied both lead to the query and return. Unknown leaves the switch and subscribes,
// so the query waits for OnConsentChanged to call this method again with the new status.
void PlovoWaterfallSource::ActOnConsent(ConsentStatus status) {
    switch (status) {
        case ConsentStatus::Granted:
            FetchIdentifierAndQuery();
            return;
        case ConsentStatus::Denied:
            idfa_ = kDefaultIdfa;
            QueryServiceForAds();
            return;
        case ConsentStatus::Unknown:
            break;
    }
    const auto consent = Core::GetService<Privacy::IConsentService>();
    if (!consent) return;
    std::weak_ptr<int> alive = alive_;
    consentChanged_ = consent->ConsentStatusChanged.Subscribe([this, alive](ConsentType type, ConsentStatus changed) {
        if (alive.lock()) OnConsentChanged(type, changed);
    });
}

void PlovoWaterfallSource::OnConsentChanged(ConsentType type, ConsentStatus status) {
    if (type != ConsentType::AdvertisingIdentifier) return;
    // Must come before ActOnConsent, which subscribes again when the status is still Unknown;
    // unsubscribing afterwards would drop that new subscription. After Granted or Denied no
    // subscription remains, so a later change does not start a second query.
    consentChanged_.Unsubscribe();
    ActOnConsent(status);
}

// The query is sent only from the successful branch, because the identifier must be in idfa_
// before the body is built. A failed fetch is logged and ends the run without a query; the default
// identifier is not used in its place. The catch block handles a fetch that throws at the call
// instead of through its future.
void PlovoWaterfallSource::FetchIdentifierAndQuery() {
    std::weak_ptr<int> alive = alive_;
    try {
        FetchAdvertisingIdentifier(true).Then([this, alive](const Privacy::Future<std::string>& done) {
            if (!alive.lock()) return;
            if (done.IsFaulted()) {
                Log::Error("[plovo] Error fetching Advertising Identifier. " + DescribeError(done.Exception()));
                return;
            }
            idfa_ = done.Result();
            QueryServiceForAds();
        });
    } catch (const std::exception& e) {
        Log::Error(std::string("[plovo] Error fetching Advertising Identifier. ") + e.what());
    }
}

void PlovoWaterfallSource::QueryServiceForAds() {
    if (!configNode_) return;
    if (appId_.empty()) {
        Log::Warning("[plovo] App Id is not set in Plovo Config Node. Won't query service for ads.");
        return;
    }
    const PlovoConfigNode& node = *configNode_;
    if (!node.QueriesAnyUnit()) {
        Log::Warning(
            "[plovo] There's no ad unit for which 'Use' is marked as 'true' in the Plovo Config Node. Won't query "
            "service for ads.");
        return;
    }
    // PlovoEndpoint reports trouble in two ways: it throws for a refused address, and returns an
    // empty one when none is configured. Both end the query here, before a body is built.
    try {
        url_ = PlovoEndpoint(node, kQueuePath);
    } catch (const std::exception& e) {
        Log::ErrorFormat("[plovo] Won't query service for ads: {0}.", std::string(e.what()));
        return;
    }
    if (url_.empty()) {
        Log::Info("[plovo] No ad server address is configured. Won't query service for ads.");
        return;
    }
    QueuePayload payload{
        .idfa = idfa_,
        .idfv = idfv_,
        .appId = appId_,
        .regionCode = Metadata::SystemLocaleProvider::RegionInfo().Name,
        .deviceLanguage = Metadata::SystemLocaleProvider::CultureInfo().TwoLetterISOLanguageName,
        .adUnits = {},
    };
    // These are the request's own unit names. The embedded square is "video" here,
    // "embeddedSquares" as a key of the answer and "default" in the impression event, so the three
    // must not be merged.
    if (node.queryForBanners) payload.adUnits.emplace_back("banner");
    if (node.queryForEmbeddedSquare) payload.adUnits.emplace_back("video");
    if (node.queryForInterstitials) payload.adUnits.emplace_back("interstitial");
    if (node.queryForRewarded) payload.adUnits.emplace_back("rewarded");
    // Kept in a member, like url_, so that each attempt posts the same bytes and OnAnswer can log
    // them after a 400.
    body_ = payload.ToJson();
    SendAttempt(1);
}

void PlovoWaterfallSource::SendAttempt(int attempt) {
    Log::InfoFormat("Querying {0} on attempt {1} of {2}", url_, attempt, kAttempts);
    // This callback carries no alive token, unlike the consent, identifier and retry ones; it
    // relies on client_ being closed in Deinitialize.
    client_.Send(engine::net::HttpRequest::PostJson(url_, body_),
                 [this, attempt](engine::net::HttpResponse response) { OnAnswer(attempt, response); });
}

void PlovoWaterfallSource::OnAnswer(int attempt, const engine::net::HttpResponse& response) {
    using engine::net::HttpError;
    if (response.error != HttpError::None && response.error != HttpError::HttpLayer) {
        FailCommunication(std::string("the request failed: ") + engine::net::ToString(response.error));
        return;
    }
    // An HTTP-layer failure is turned into status 0, which matches none of the tests below and so
    // ends up in the retry path with the failing statuses.
    const long status = response.error == HttpError::HttpLayer ? 0 : response.status;
    if (status == 400) {
        Log::Error("[plovo] Bad Request. No retry attempts will be made.\nRequest sent:" + WithoutIdentifier(body_) +
                   "\nResponse received:" + response.body);
        return;
    }
    // Has to be tested before the 200 to 299 range, or an answer without content would be read as
    // a queue response.
    if (status == 204) {
        Log::Info("[plovo] queue request was successful, but no content is available for this app.");
        return;
    }
    if (status >= 200 && status < 300) {
        try {
            ProcessQueueResponse(response.body);
        } catch (const std::exception& e) {
            // A malformed answer is not retried: the error is logged and the query is over.
            FailCommunication(e.what());
        }
        return;
    }
    Log::WarningFormat(
        "[plovo] Could not fetch data from server on attempt {0} of {1}. Http return code: {2}. Waiting {3} seconds to "
        "retry.",
        attempt, kAttempts, status, static_cast<int>(kRetryDelaySeconds));
    // Attempts count from 1. With kAttempts at 3, failures of attempts 1 and 2 schedule attempts 2
    // and 3, and a failure of attempt 3 stops here, so there are at most two waits.
    if (attempt >= kAttempts) {
        Log::ErrorFormat("[plovo] Could not fetch queue data after {0} failed attempts.", kAttempts);
        return;
    }
    // The wait can outlast this object or its current run, so the token is tested before the next
    // attempt is sent.
    std::weak_ptr<int> alive = alive_;
    CInvoker::InvokeDelayed(
        [this, alive, attempt] {
            if (alive.lock()) SendAttempt(attempt + 1);
        },
        kRetryDelaySeconds);
}

void PlovoWaterfallSource::FailCommunication(const std::string& error) {
    Log::ErrorFormat("[plovo] Exception during communication with server.\n{0}", error);
}

void PlovoWaterfallSource::ProcessQueueResponse(const std::string& text) {
    const auto response = QueueResponse::Read(text);
    if (!response) {
        Log::Warning("[plovo] Queue response was successful, but the response body is null!");
        return;
    }
    // A mismatch is only logged; the lists are still handed over.
    if (response->appId != appId_)
        Log::WarningFormat("[plovo] Queue response has a different app id than queried!. Queried: `{0}` Got: `{1}`",
                           appId_, response->appId);
    if (!configNode_) return;
    // A copy, so the flags stay valid even if configNode_ is reset while a controller receives its
    // list.
    const PlovoConfigNode node = *configNode_;
    const std::pair<bool, QueueList> lists[] = {{node.queryForBanners, QueueList::Banners},
                                                {node.queryForEmbeddedSquare, QueueList::EmbeddedSquares},
                                                {node.queryForInterstitials, QueueList::Interstitials},
                                                {node.queryForRewarded, QueueList::Rewarded}};
    // Lists are read and delivered one after another, and a malformed one throws out of the loop.
    // If the interstitials are malformed, banners and embedded squares have already been delivered
    // and rewarded is not reached.
    for (const auto& [asked, list] : lists) {
        if (asked) HandOver(list, *response);
    }
}

std::string PlovoWaterfallSource::BannerHostPage() const {
    if (!configNode_) return {};
    const std::string& page = configNode_->bannerHtmlContainer;
    // A relative address is a page of the ad server itself.
    if (page.empty() || page.find("://") != std::string::npos) return page;
    // A page such as "pages/banner.html" has no "://" and is resolved here. If the server address
    // is refused, the page is left empty and the banners are still handed over.
    try {
        return PlovoEndpoint(*configNode_, page);
    } catch (const std::invalid_argument&) {
        return {};
    }
}

void PlovoWaterfallSource::HandOver(QueueList list, const QueueResponse& response) {
    const auto elements = response.List(list);
    // List throws for malformed data, which OnAnswer logs. A missing, null or empty list returns
    // below without calling SetWaterfallsData.
    if (elements.empty()) {
        Log::WarningFormat("[plovo] Response for {0} was successful, but the queue is empty!",
                           std::string(QueueListLogName(list)));
        return;
    }
    IAdUnitController* controller = getAdController_ ? getAdController_(QueueListUnit(list)) : nullptr;
    if (!controller) {
        Log::Error("[plovo] Could not communicate with Ad Controller to set waterfalls data");
        return;
    }
    ConversionSettings settings{.bannerHtmlContainer = BannerHostPage(), .supportedBannerWidth = 320};
    // The lookup needs no null test here, since a controller was just obtained through it. If the
    // banner controller is absent or of another type, the cast gives null and the width stays 320.
    // The width affects only the banner list.
    if (const auto* banners = dynamic_cast<const BannerController*>(getAdController_(AdUnit::Banner)))
        settings.supportedBannerWidth = banners->GetSupportedBannerSize().width;
    controller->SetWaterfallsData(ToWaterfallEntries(list, elements, settings));
}

}  // namespace Talvex::CrossPromo
