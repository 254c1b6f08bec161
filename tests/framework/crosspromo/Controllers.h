/*
 * Builds the four ad unit controllers on one shared context and hands them out by ad unit through
 * a lookup function. The controllers share one fake download service, so a test can steer their
 * creatives from a single place. The struct owns everything it hands out and must outlive whatever
 * uses the lookup.
 */
#pragma once
// The four unit controllers of a service, for tests that drive a waterfall source directly.
#include <memory>

#include "framework/crosspromo/AdUnitControllerBase.h"
#include "framework/crosspromo/BannerController.h"
#include "framework/crosspromo/EmbeddedSquareController.h"
#include "framework/crosspromo/IWaterfallsSource.h"
#include "framework/crosspromo/InterstitialController.h"
#include "framework/crosspromo/RewardedController.h"
#include "tests/framework/crosspromo/FakeCreativeDownloads.h"

namespace crosspromo_test {

struct Controllers {
    Controllers() {
        // The context carries the address of the `downloads` member, an empty `canShowAd`, and a
        // count of one ad to download in advance.
        const Talvex::CrossPromo::ControllerContext context{.queue = {.canShowAd = {}, .downloads = &downloads},
                                                            .adsDownloadedInAdvance = [] { return 1; }};
        square = std::make_unique<Talvex::CrossPromo::EmbeddedSquareController>(context);
        banner = std::make_unique<Talvex::CrossPromo::BannerController>(context);
        interstitial = std::make_unique<Talvex::CrossPromo::InterstitialController>(context);
        rewarded = std::make_unique<Talvex::CrossPromo::RewardedController>(context);
    }
    // Not copyable, because the context and the lookup hold pointers into this very object.
    Controllers(const Controllers&) = delete;
    Controllers& operator=(const Controllers&) = delete;

    Talvex::CrossPromo::GetAdControllerFunc Lookup() {
        // Captures `this` and returns borrowed pointers; ownership stays with the members.
        return [this](Talvex::CrossPromo::AdUnit unit) -> Talvex::CrossPromo::IAdUnitController* {
            switch (unit) {
                case Talvex::CrossPromo::AdUnit::EmbeddedSquare:
                    return square.get();
                case Talvex::CrossPromo::AdUnit::Banner:
                    return banner.get();
                case Talvex::CrossPromo::AdUnit::Interstitial:
                    return interstitial.get();
                case Talvex::CrossPromo::AdUnit::Rewarded:
                    return rewarded.get();
            }
            // Reached only by a value outside the four enumerators.
            return nullptr;
        };
    }
    bool AnyAvailable() const {
        return square->IsAvailable() || banner->IsAvailable() || interstitial->IsAvailable() || rewarded->IsAvailable();
    }

    // Declared before the controllers, so it is destroyed after them and the pointer they were
    // given stays valid.
    FakeCreativeDownloads downloads;
    std::unique_ptr<Talvex::CrossPromo::EmbeddedSquareController> square;
    std::unique_ptr<Talvex::CrossPromo::BannerController> banner;
    std::unique_ptr<Talvex::CrossPromo::InterstitialController> interstitial;
    std::unique_ptr<Talvex::CrossPromo::RewardedController> rewarded;
};

}  // namespace crosspromo_test
