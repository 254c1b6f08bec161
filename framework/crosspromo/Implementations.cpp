#include "framework/crosspromo/Implementations.h"

#include "framework/crosspromo/DefaultClickTarget.h"
#include "framework/crosspromo/DefaultImpressionTarget.h"
#include "framework/crosspromo/PlovoImpressionTarget.h"
#include "framework/crosspromo/PlovoWaterfallSource.h"
#include "framework/crosspromo/RedirectAndOpenStoreClickTarget.h"

namespace Talvex::CrossPromo {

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

}  // namespace Talvex::CrossPromo
