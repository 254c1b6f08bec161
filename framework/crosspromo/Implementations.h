#pragma once
// The implementations the build knows: waterfall sources by configured name, and every
// impression and click target (each created once per service start).
#include <memory>
#include <string>
#include <vector>

#include "framework/crosspromo/IWaterfallsSource.h"
#include "framework/crosspromo/Targets.h"

namespace Talvex::CrossPromo {

// Null for a name no source of the build answers to.
std::unique_ptr<IWaterfallsSource> CreateKnownWaterfallsSource(const std::string& name);
std::vector<std::shared_ptr<IImpressionTarget>> CreateKnownImpressionTargets();
std::vector<std::shared_ptr<IClickTarget>> CreateKnownClickTargets();

}  // namespace Talvex::CrossPromo
