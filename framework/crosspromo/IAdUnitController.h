#pragma once
// One controller per ad unit: keeps a rotation queue per placement from the waterfall lists it
// is given and builds ad objects for the placements.
#include <memory>
#include <string>
#include <vector>

#include "framework/crosspromo/AdData.h"
#include "framework/crosspromo/IAd.h"

namespace Talvex::CrossPromo {

class IAdUnitController {
public:
    virtual ~IAdUnitController() = default;
    // False until the first waterfall lists arrive.
    virtual bool IsAvailable() const = 0;
    virtual void Initialize() = 0;
    virtual void Deinitialize() = 0;
    virtual std::shared_ptr<IAd> GetAdForPlacement(const std::string& placement) = 0;
    virtual void SetWaterfallsData(const std::vector<WaterfallEntry>& entries) = 0;
    virtual bool IsAdAvailableForPlacement(const std::string& placement) = 0;
    virtual void AdvanceQueue(const std::string& placement) = 0;
};

}  // namespace Talvex::CrossPromo
