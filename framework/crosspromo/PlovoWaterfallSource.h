#pragma once
// The connector to the maker's ad server: once per run it asks "api/queue" for the advert lists
// of the enabled units and hands each unit's list to its controller.
//
// It waits for the advertising-identifier consent: granted, it fetches the identifier first;
// denied, it asks at once with the zero identifier; unknown, it waits for a change. Without a
// consent service it asks with the zero identifier (nothing may be sent without consent).
// Up to three attempts, 3 s apart: a failing status or an HTTP-layer failure is retried; 400
// and 204 are final; a time-out or cancel ends the query. Everything in flight at Deinitialize
// (the identifier, a request, a wait) completes into nothing.
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Notification.h"
#include "framework/crosspromo/HttpScope.h"
#include "framework/crosspromo/IWaterfallsSource.h"
#include "framework/crosspromo/PlovoConfigNode.h"
#include "framework/crosspromo/PlovoWire.h"
#include "framework/privacy/ConsentType.h"

namespace Talvex::CrossPromo {

class PlovoWaterfallSource final : public IWaterfallsSource {
public:
    static constexpr const char* kTypeName = "PlovoWaterfallSource";
    static constexpr int kAttempts = 3;
    static constexpr float kRetryDelaySeconds = 3;
    static constexpr const char* kQueuePath = "api/queue";

    ~PlovoWaterfallSource() override;

    void Initialize(GetAdControllerFunc getAdController) override;
    void Deinitialize() override;
    // No signature is asked for on this platform: an empty one, at once.
    Privacy::Future<std::shared_ptr<const IAdSignature>> GetSkAdNetworkSignatureAsync(
        const std::string& promotedAppId, AdUnit adUnit, std::uint16_t fidelityType) override;

    const std::string& idfa() const { return idfa_; }
    const std::string& appId() const { return appId_; }

private:
    // The banners' host page: the configured address, resolved against the ad server when relative.
    std::string BannerHostPage() const;
    void ActOnConsent(Privacy::ConsentStatus status);
    void OnConsentChanged(Privacy::ConsentType type, Privacy::ConsentStatus status);
    void FetchIdentifierAndQuery();
    void QueryServiceForAds();
    void SendAttempt(int attempt);
    void OnAnswer(int attempt, const engine::net::HttpResponse& response);
    void ProcessQueueResponse(const std::string& text);
    void HandOver(QueueList list, const QueueResponse& response);
    void FailCommunication(const std::string& error);

    GetAdControllerFunc getAdController_;
    std::optional<PlovoConfigNode> configNode_;
    std::string idfa_ = kDefaultIdfa;
    std::string idfv_;
    std::string appId_;
    std::string url_;
    std::string body_;
    engine::Subscription consentChanged_;
    HttpScope client_;
    // Callbacks hold it weakly; replaced at Deinitialize so nothing started before comes back.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace Talvex::CrossPromo
