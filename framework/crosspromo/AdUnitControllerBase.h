#pragma once
// The part every unit controller shares: one rotation queue per placement, replaced whole by each
// list the waterfall source hands over, and the availability check. Building ad objects is the
// units' own business; until a unit can build them, GetAdForPlacement answers nullptr.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "framework/crosspromo/AdQueue.h"
#include "framework/crosspromo/AdUnit.h"
#include "framework/crosspromo/IAdUnitController.h"

namespace Talvex::CrossPromo {

struct ControllerContext {
    QueueContext queue;
    // The unit's configured number of adverts whose creatives are fetched up front.
    std::function<int()> adsDownloadedInAdvance;
};

class AdUnitControllerBase : public IAdUnitController {
public:
    explicit AdUnitControllerBase(ControllerContext context) : context_(std::move(context)) {}

    virtual AdUnit SupportedAdUnit() const = 0;

    bool IsAvailable() const override { return isAvailable_; }
    void Initialize() override {}
    void Deinitialize() override {}
    std::shared_ptr<IAd> GetAdForPlacement(const std::string& placement) override;
    // Replaces every queue; an entry without a "video" creative throws std::invalid_argument and
    // leaves the controller without queues.
    void SetWaterfallsData(const std::vector<WaterfallEntry>& entries) override;
    // Does not require a host page, unlike building an ad object.
    bool IsAdAvailableForPlacement(const std::string& placement) override;
    // An empty placement throws std::invalid_argument; an unknown one does nothing.
    void AdvanceQueue(const std::string& placement) override;

    // The advert an ad object would be built from now, with the unit's requirements.
    std::optional<AdData> NextAdvertForPlacement(const std::string& placement);
    // The queue of the placement, or null.
    AdQueue* QueueFor(const std::string& placement);

protected:
    // Whether ad objects of the unit need a host page.
    virtual bool RequiresHostContent() const { return true; }

private:
    ControllerContext context_;
    std::map<std::string, std::unique_ptr<AdQueue>> placementQueues_;
    bool isAvailable_ = false;
};

struct BannerSize {
    float width = 320;
    float height = 50;
};

}  // namespace Talvex::CrossPromo
