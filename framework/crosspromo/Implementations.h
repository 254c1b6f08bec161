#pragma once
// The implementations the build knows: waterfall sources by configured name, every impression and
// click target (each created once per service start), and the controller of each ad unit.
#include <memory>
#include <string>
#include <vector>

#include "framework/crosspromo/AdUnitControllerBase.h"
#include "framework/crosspromo/IWaterfallsSource.h"
#include "framework/crosspromo/Targets.h"

namespace Talvex::CrossPromo {

// Null for a name no source of the build answers to.
std::unique_ptr<IWaterfallsSource> CreateKnownWaterfallsSource(const std::string& name);
std::vector<std::shared_ptr<IImpressionTarget>> CreateKnownImpressionTargets();
std::vector<std::shared_ptr<IClickTarget>> CreateKnownClickTargets();
// The controller of `unit`: embedded squares played in the game's scene, and banners,
// interstitials and rewarded adverts shown by the web-view plug-in. Throws std::out_of_range
// naming "adUnit" for a value outside the four units.
std::unique_ptr<AdUnitControllerBase> CreateAdUnitController(AdUnit unit, ControllerContext context);

}  // namespace Talvex::CrossPromo
