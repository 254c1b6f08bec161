/*
 * Gathers the concrete sources, targets and controllers behind factory functions, so callers
 * handle only their interfaces or base class. Every call builds new objects, and callers own what
 * they get.
 */
#include "framework/crosspromo/Implementations.h"

#include <stdexcept>

#include "framework/crosspromo/BannerController.h"
#include "framework/crosspromo/DefaultClickTarget.h"
#include "framework/crosspromo/DefaultImpressionTarget.h"
#include "framework/crosspromo/EmbeddedSquareController.h"
#include "framework/crosspromo/InterstitialController.h"
#include "framework/crosspromo/PlovoImpressionTarget.h"
#include "framework/crosspromo/PlovoWaterfallSource.h"
#include "framework/crosspromo/RedirectAndOpenStoreClickTarget.h"
#include "framework/crosspromo/RewardedController.h"

namespace Talvex::CrossPromo {

// The name must match the source's type name exactly, including case.
std::unique_ptr<IWaterfallsSource> CreateKnownWaterfallsSource(const std::string& name) {
    if (name == PlovoWaterfallSource::kTypeName) return std::make_unique<PlovoWaterfallSource>();
    return nullptr;
}

std::vector<std::shared_ptr<IImpressionTarget>> CreateKnownImpressionTargets() {
    return {std::make_shared<DefaultImpressionTarget>(), std::make_shared<PlovoImpressionTarget>()};
}

std::vector<std::shared_ptr<IClickTarget>> CreateKnownClickTargets() {
    return {std::make_shared<RedirectAndOpenStoreClickTarget>(), std::make_shared<DefaultClickTarget>()};
}

// The context moves into the one controller built. The other constructor arguments keep their
// defaults, so an embedded square controller made here starts with an empty set of services.
std::unique_ptr<AdUnitControllerBase> CreateAdUnitController(AdUnit unit, ControllerContext context) {
    switch (unit) {
        case AdUnit::EmbeddedSquare:
            return std::make_unique<EmbeddedSquareController>(std::move(context));
        case AdUnit::Banner:
            return std::make_unique<BannerController>(std::move(context));
        case AdUnit::Interstitial:
            return std::make_unique<InterstitialController>(std::move(context));
        case AdUnit::Rewarded:
            return std::make_unique<RewardedController>(std::move(context));
    }
    // Reached only by a value cast from outside the enumeration, since each named unit returns
    // above.
    throw std::out_of_range("adUnit");
}

}  // namespace Talvex::CrossPromo
