#pragma once
// The cross-promotion service: adverts for the maker's other games. A waterfall source (named by
// the "CrossPromo" node's `waterfallsSource`) fetches each unit's advert list once per run and
// hands it to the unit's controller, which keeps a rotation queue per placement and has the
// first adverts' creatives downloaded. The advertising mechanisms ask whether an advert is
// available and take one; displayed adverts report impressions and clicks back here, and those
// go to chains of targets in priority order (the first that handles one ends the walk).
//
//   auto promo = Talvex::Core::GetService<CrossPromoService>();
//   if (promo && promo->IsAdAvailable(AdUnit::Interstitial)) ad = promo->GetAd(AdUnit::Interstitial);
//
// Main thread only. Impressions and clicks never let an error escape: target errors are warnings
// and the walk goes on; anything else is logged and ends the dispatch.
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/config/CoreService.h"
#include "framework/crosspromo/AdClassUnit.h"
#include "framework/crosspromo/AdUnitControllerBase.h"
#include "framework/crosspromo/BannerController.h"
#include "framework/crosspromo/CrossPromoConfigNode.h"
#include "framework/crosspromo/EmbeddedSquareController.h"
#include "framework/crosspromo/IAdFilter.h"
#include "framework/crosspromo/ICreativeDownloads.h"
#include "framework/crosspromo/ICrossPromoAds.h"
#include "framework/crosspromo/IWaterfallsSource.h"
#include "framework/crosspromo/InterstitialController.h"
#include "framework/crosspromo/RewardedController.h"
#include "framework/crosspromo/Targets.h"

namespace Talvex::CrossPromo {

// What the service is built from; every empty member takes the build's own implementation.
struct CrossPromoParts {
    // The creative download manager (by default an AssetsDownloadManager on the host's assets service).
    std::shared_ptr<ICreativeDownloads> downloads;
    std::unique_ptr<IAdFilter> filter;
    // The waterfall source for a configured name, or null when the name designates none.
    std::function<std::unique_ptr<IWaterfallsSource>(const std::string& name)> createWaterfallsSource;
    std::function<std::vector<std::shared_ptr<IImpressionTarget>>()> createImpressionTargets;
    std::function<std::vector<std::shared_ptr<IClickTarget>>()> createClickTargets;
};

class CrossPromoService final : public ICoreServiceBase, public ICrossPromoAds {
public:
    static constexpr const char* kTypeName = "CrossPromoService";

    explicit CrossPromoService(CrossPromoParts parts = {});
    ~CrossPromoService() override;

    bool IsInitialized() const override { return isInitialized_; }
    void Initialize() override;
    void Deinitialize() override;

    bool IsAdAvailable(AdUnit adUnit) override;
    bool IsAdAvailable(AdUnit adUnit, const std::string& placement);
    std::shared_ptr<IAd> GetAd(AdUnit adUnit) override;
    std::shared_ptr<IAd> GetAd(AdUnit adUnit, const std::string& placement);
    bool CanShowAd(const AdFilterArgs& args);

    // The same, by ad class (see AdClassUnit.h); GetAd answers nullptr for an advert of another class.
    template <class T>
    bool IsAdAvailable() {
        return IsAdAvailable(ConvertTypeToAdUnit<T>());
    }
    template <class T>
    bool IsAdAvailable(const std::string& placement) {
        return IsAdAvailable(ConvertTypeToAdUnit<T>(), placement);
    }
    template <class T>
    std::shared_ptr<T> GetAd() {
        return std::dynamic_pointer_cast<T>(GetAd(ConvertTypeToAdUnit<T>()));
    }
    template <class T>
    std::shared_ptr<T> GetAd(const std::string& placement) {
        return std::dynamic_pointer_cast<T>(GetAd(ConvertTypeToAdUnit<T>(), placement));
    }

    // Advances the placement's rotation, then reports the impression; nothing to wait for.
    void ExecuteImpression(AdUnit adUnit, const DisplayedAdInfo& info);
    // Completes when the click chain has been walked; never faulted.
    Privacy::Future<void> ExecuteClickAsync(AdUnit adUnit, const DisplayedAdInfo& info);

    // Throw std::out_of_range naming "adUnit" for a value outside the four units.
    AdUnitControllerBase& GetAdUnitController(AdUnit adUnit);
    const AdUnitConfiguration& GetAdUnitConfiguration(AdUnit adUnit) const;

    IWaterfallsSource* WaterfallsSource() const { return waterfallsSource_.get(); }
    ICreativeDownloads& AssetsDownloadManager() const { return *downloads_; }
    // The "CrossPromo" node read by Initialize; nothing before it and after Deinitialize.
    const std::optional<CrossPromoConfigNode>& ConfigNode() const { return configNode_; }
    const std::vector<std::shared_ptr<IImpressionTarget>>& ImpressionTargets() const { return impressionTargets_; }
    const std::vector<std::shared_ptr<IClickTarget>>& ClickTargets() const { return clickTargets_; }

private:
    std::array<AdUnitControllerBase*, 4> ControllersInOrder();

    CrossPromoParts parts_;
    std::shared_ptr<ICreativeDownloads> downloads_;
    std::unique_ptr<IAdFilter> adFilter_;
    std::optional<CrossPromoConfigNode> configNode_;
    std::unique_ptr<EmbeddedSquareController> embeddedSquareController_;
    std::unique_ptr<BannerController> bannerController_;
    std::unique_ptr<InterstitialController> interstitialController_;
    std::unique_ptr<RewardedController> rewardedController_;
    std::unique_ptr<IWaterfallsSource> waterfallsSource_;
    std::vector<std::shared_ptr<IImpressionTarget>> impressionTargets_;
    std::vector<std::shared_ptr<IClickTarget>> clickTargets_;
    bool isInitialized_ = false;
};

}  // namespace Talvex::CrossPromo
