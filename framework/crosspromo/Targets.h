#pragma once
// The chains that displayed adverts' impressions and clicks are passed to: each target answers,
// later and on the main thread, whether it handled the event (true stops the chain). Targets are
// asked in order of descending Priority.
#include <cstdint>

#include "framework/crosspromo/AdData.h"
#include "framework/crosspromo/AdUnit.h"
#include "framework/privacy/Future.h"

namespace Talvex::CrossPromo {

using AsyncBool = Privacy::Future<bool>;

class IImpressionTarget {
public:
    virtual ~IImpressionTarget() = default;
    virtual std::int32_t Priority() const = 0;
    virtual void Initialize() = 0;
    virtual void Deinitialize() = 0;
    virtual AsyncBool ExecuteImpression(AdUnit adUnit, const DisplayedAdInfo& adInfo) = 0;
};

class IClickTarget {
public:
    virtual ~IClickTarget() = default;
    virtual std::int32_t Priority() const = 0;
    virtual void Initialize() = 0;
    virtual void Deinitialize() = 0;
    virtual AsyncBool ExecuteClick(AdUnit adUnit, const DisplayedAdInfo& adInfo) = 0;
};

}  // namespace Talvex::CrossPromo
