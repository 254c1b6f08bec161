#pragma once
// Chooses, for each interstitial the SDK facade asks for, between the mediation network's (through
// the provider) and a cross-promotion one from the cross-promotion service: every N-th interstitial
// is a cross-promotion one ("PlovoInterstitialInterval"; below 0: never; 0: only when the network has
// nothing ready), and one stands in when the network has nothing. Both sources end in the same four
// events. Failures and a cross-promotion interstitial's hide or failure reach subscribers at the end
// of the frame, never inside the call that caused them. The banner is taken down while a
// cross-promotion interstitial is up and put back after.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Notification.h"
#include "framework/crosspromo/IAd.h"
#include "sdk/ads/ProviderRef.h"
#include "sdk/core/AdsSeams.h"

namespace Zentari::HyperCasual {

class InterstitialMechanism : public engine::Component, public IInterstitialMechanism {
public:
    static constexpr const char* kIntervalKey = "PlovoInterstitialInterval";

    int normalAdsCounter = 0;
    int cpInterstitialInterval = -1;
    std::string lastPlacement;
    bool showBannerAgain = false;

    void Initialize() override;
    void SetAdsProvider(IAdsProvider* provider) override;
    bool IsInterstitialReady(const std::string& placement) override;
    void ShowInterstitial(const std::string& placement) override;
    void StartCachingInterstitial();
    // Whether a cross-promotion interstitial is held, after trying to get one.
    bool IsCpInterstitalReady();

    IAdsProvider* adsProvider() const { return provider_.get(); }
    const std::shared_ptr<Talvex::CrossPromo::IAd>& cpInterstitial() const { return cpInterstitial_; }

private:
    void ReadInterval();
    void LoadCpInterstitial();
    void DestroyCpInterstitial();
    void ShowCrossPromo();
    void Fail();
    engine::Routine WaitBeforeFail();
    engine::Routine CpHidden(std::shared_ptr<Talvex::CrossPromo::IAd> ad);
    engine::Routine CpShowFailed(std::shared_ptr<Talvex::CrossPromo::IAd> ad);

    ProviderRef provider_;
    std::shared_ptr<Talvex::CrossPromo::IAd> cpInterstitial_;
    std::vector<engine::Subscription> cpEvents_;
    std::vector<engine::Subscription> providerEvents_;
    engine::Subscription remoteLoaded_;
};

}  // namespace Zentari::HyperCasual
