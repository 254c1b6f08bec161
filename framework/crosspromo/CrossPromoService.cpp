/*
 * Ties the cross-promotion parts together: configuration, waterfall source, one controller per ad
 * unit, advert filter, creative downloads, and the impression and click targets. Initialize reads
 * the configuration and starts the parts, with the source last because it feeds the controllers.
 * Requests for adverts go by unit to a controller, whose queue asks back through CanShowAd.
 * Impressions and clicks are offered to the targets in priority order. configNode_ also acts as
 * the switch for advert requests: while it is empty, no advert is available.
 */
#include "framework/crosspromo/CrossPromoService.h"

#include <algorithm>
#include <stdexcept>

#include "framework/crosspromo/AssetsDownloadManager.h"
#include "framework/crosspromo/Implementations.h"
#include "framework/crosspromo/LocalAdFilter.h"
#include "framework/crosspromo/TargetChain.h"
#include "framework/host/Core.h"
#include "framework/logging/Log.h"

namespace Talvex::CrossPromo {
namespace {

// Backs GetAdUnitConfiguration while no configuration is loaded. It is static because callers
// receive references into it.
const CrossPromoConfigNode& DefaultNode() {
    static const CrossPromoConfigNode node;
    return node;
}

[[noreturn]] void ThrowUnknownUnit() {
    throw std::out_of_range("Specified argument was out of the range of valid values. (Parameter 'adUnit')");
}

template <class Target>
void SortByPriority(std::vector<std::shared_ptr<Target>>& targets) {
    // Higher numbers go first and the stable sort keeps creation order among equals: priorities 1,
    // 5, 5 become 5, 5, 1 with the two fives in their original order.
    std::stable_sort(targets.begin(), targets.end(),
                     [](const auto& a, const auto& b) { return a->Priority() > b->Priority(); });
}

}  // namespace

CrossPromoService::CrossPromoService(CrossPromoParts parts) : parts_(std::move(parts)) {
    // Must be set before the controllers are built, since each queue context takes the raw pointer
    // from downloads_.
    downloads_ = parts_.downloads ? parts_.downloads : std::make_shared<CrossPromo::AssetsDownloadManager>();
    adFilter_ = parts_.filter ? std::move(parts_.filter) : std::make_unique<LocalAdFilter>();
    if (!parts_.createWaterfallsSource) parts_.createWaterfallsSource = CreateKnownWaterfallsSource;
    if (!parts_.createImpressionTargets) parts_.createImpressionTargets = CreateKnownImpressionTargets;
    if (!parts_.createClickTargets) parts_.createClickTargets = CreateKnownClickTargets;

    auto context = [this](AdUnit unit) {
        return ControllerContext{
            .queue = {.canShowAd = [this](const AdData& ad) { return CanShowAd(AdFilterArgs::From(ad)); },
                      .downloads = downloads_.get()},
            .adsDownloadedInAdvance = [this, unit] { return GetAdUnitConfiguration(unit).adsDownloadedInAdvance; },
        };
    };
    embeddedSquareController_ = std::make_unique<EmbeddedSquareController>(context(AdUnit::EmbeddedSquare));
    bannerController_ = std::make_unique<BannerController>(context(AdUnit::Banner));
    interstitialController_ = std::make_unique<InterstitialController>(context(AdUnit::Interstitial));
    rewardedController_ = std::make_unique<RewardedController>(context(AdUnit::Rewarded));
}

CrossPromoService::~CrossPromoService() {
    // The source and the targets hold requests and waits that must not outlive the controllers.
    if (waterfallsSource_) waterfallsSource_->Deinitialize();
    for (const auto& target : impressionTargets_) target->Deinitialize();
    for (const auto& target : clickTargets_) target->Deinitialize();
}

std::array<AdUnitControllerBase*, 4> CrossPromoService::ControllersInOrder() {
    return {embeddedSquareController_.get(), bannerController_.get(), interstitialController_.get(),
            rewardedController_.get()};
}

void CrossPromoService::Initialize() {
    if (isInitialized_) return;
    configNode_ = Core::Config().GetDeserializedPropertyTree<CrossPromoConfigNode>(kCrossPromoNodeKey);
    // A missing node gives the defaults, whose waterfall source is empty, so initialisation then
    // stops at the check below with an error.
    if (!configNode_) configNode_.emplace();
    downloads_->SetMaximumActiveDownloads(configNode_->maximumConcurrentDownloads);
    if (configNode_->waterfallsSource.empty()) {
        Log::Error("Could not initialize Cross Promo service. The waterfall source is not set!");
        return;
    }
    waterfallsSource_ = parts_.createWaterfallsSource(configNode_->waterfallsSource);
    if (!waterfallsSource_) {
        Log::Error(
            "Could not initialize Cross Promo service. The waterfall source instance type is not assignable to "
            "IWaterfallsSource!");
        return;
    }
    // Set only once a source exists; after either failure above, Initialize can be called again.
    isInitialized_ = true;

    for (auto& target : parts_.createImpressionTargets()) {
        if (!target) continue;
        impressionTargets_.push_back(target);
        target->Initialize();
    }
    SortByPriority(impressionTargets_);
    for (auto& target : parts_.createClickTargets()) {
        if (!target) continue;
        clickTargets_.push_back(target);
        target->Initialize();
    }
    SortByPriority(clickTargets_);

    adFilter_->Initialize();
    // The controllers have to be ready before the source starts, because it may hand them lists as
    // soon as it has the lookup.
    for (AdUnitControllerBase* controller : ControllersInOrder()) controller->Initialize();
    waterfallsSource_->Initialize([this](AdUnit unit) -> IAdUnitController* {
        try {
            return &GetAdUnitController(unit);
        } catch (const std::out_of_range&) {
            // The source gets null for an unknown unit instead of the exception that
            // GetAdUnitController throws.
            return nullptr;
        }
    });
}

void CrossPromoService::Deinitialize() {
    // The source stops first, so it does not feed controllers that are being shut down. The
    // pointer is kept, so the call is repeated in the destructor and a source has to tolerate
    // that.
    if (waterfallsSource_) waterfallsSource_->Deinitialize();
    if (!isInitialized_) return;
    for (const auto& target : impressionTargets_) target->Deinitialize();
    // Emptying the lists keeps a later Initialize from adding a second set of targets next to the
    // old one, which would report twice.
    impressionTargets_.clear();
    for (const auto& target : clickTargets_) target->Deinitialize();
    clickTargets_.clear();
    for (AdUnitControllerBase* controller : ControllersInOrder()) controller->Deinitialize();
    adFilter_->Deinitialize();
    downloads_->StopAllDownloads();
    configNode_.reset();
    isInitialized_ = false;
}

bool CrossPromoService::IsAdAvailable(AdUnit adUnit) {
    // This check is needed because GetAdUnitConfiguration would otherwise answer with the default
    // placement of an unloaded configuration.
    if (!configNode_) return false;
    return IsAdAvailable(adUnit, GetAdUnitConfiguration(adUnit).defaultPlacementIdentifier);
}

bool CrossPromoService::IsAdAvailable(AdUnit adUnit, const std::string& placement) {
    if (!configNode_ || placement.empty()) return false;
    // An unknown unit throws std::out_of_range here, but only after the checks above; without a
    // configuration the answer is simply false.
    return GetAdUnitController(adUnit).IsAdAvailableForPlacement(placement);
}

std::shared_ptr<IAd> CrossPromoService::GetAd(AdUnit adUnit) {
    if (!configNode_) return nullptr;
    return GetAd(adUnit, GetAdUnitConfiguration(adUnit).defaultPlacementIdentifier);
}

std::shared_ptr<IAd> CrossPromoService::GetAd(AdUnit adUnit, const std::string& placement) {
    if (!configNode_) return nullptr;
    // An empty placement is passed on to the controller, whereas IsAdAvailable answers false for
    // it.
    return GetAdUnitController(adUnit).GetAdForPlacement(placement);
}

bool CrossPromoService::CanShowAd(const AdFilterArgs& args) { return adFilter_ && adFilter_->CanShowAd(args); }

void CrossPromoService::ExecuteImpression(AdUnit adUnit, const DisplayedAdInfo& info) {
    try {
        // The queue moves on before any target is asked, so a failing target cannot make the same
        // advert come up again. An empty placement throws here, and the catch logs it without
        // reaching the targets.
        GetAdUnitController(adUnit).AdvanceQueue(info.placementIdentifier);
        // The walk works on its own copy of the list, captured by value, so Deinitialize clearing
        // the member does not disturb a walk still under way.
        auto targets = impressionTargets_;
        WalkTargetChain(
            targets.size(),
            [targets, adUnit, info](std::size_t i) { return targets[i]->ExecuteImpression(adUnit, info); },
            {"[cp] Error when processing impression.\n{0}", "[cp] Could not find suitable target for impression!"}, {});
    } catch (const std::exception& e) {
        Log::ErrorFormat("[cp] Unexpected error while processing impression.\n {0}.", std::string(e.what()));
    }
}

// Walks the click targets like an impression, but leaves the placement's queue where it is and
// returns a future for the end of the walk.
Privacy::Future<void> CrossPromoService::ExecuteClickAsync(AdUnit adUnit, const DisplayedAdInfo& info) {
    Privacy::Promise<void> finished;
    try {
        auto targets = clickTargets_;
        WalkTargetChain(
            targets.size(), [targets, adUnit, info](std::size_t i) { return targets[i]->ExecuteClick(adUnit, info); },
            {"[cp] Error when processing click.\n{0}", "[cp] Could not find suitable target for invoking click!"},
            [finished] { finished.SetResult(); });
    } catch (const std::exception& e) {
        Log::ErrorFormat("[cp] Unexpected error while processing click.\n {0}.", std::string(e.what()));
        // An exception is logged and the future still completes normally, so a caller waiting for
        // the click is not left hanging.
        finished.SetResult();
    }
    return finished.GetFuture();
}

AdUnitControllerBase& CrossPromoService::GetAdUnitController(AdUnit adUnit) {
    switch (adUnit) {
        case AdUnit::EmbeddedSquare:
            return *embeddedSquareController_;
        case AdUnit::Banner:
            return *bannerController_;
        case AdUnit::Interstitial:
            return *interstitialController_;
        case AdUnit::Rewarded:
            return *rewardedController_;
    }
    // Reached only by a value outside the enum, such as a number cast to AdUnit; the switch has no
    // default case.
    ThrowUnknownUnit();
}

const AdUnitConfiguration& CrossPromoService::GetAdUnitConfiguration(AdUnit adUnit) const {
    // Falling back to the defaults lets the controllers' callbacks ask for settings before
    // Initialize and after Deinitialize. The returned reference points into configNode_ when one
    // is loaded, so it must not be kept past Deinitialize.
    const CrossPromoConfigNode& node = configNode_ ? *configNode_ : DefaultNode();
    switch (adUnit) {
        case AdUnit::EmbeddedSquare:
            return node.embeddedSquareConfiguration;
        case AdUnit::Banner:
            return node.bannerConfiguration;
        case AdUnit::Interstitial:
            return node.interstitialConfiguration;
        case AdUnit::Rewarded:
            return node.rewardedConfiguration;
    }
    ThrowUnknownUnit();
}

}  // namespace Talvex::CrossPromo
