#pragma once
// The last resort of the click chain: opens the advert's alternative address (after recording the
// click on the tracking address) or the tracking address itself, and lets the browser follow it.
#include "framework/crosspromo/HttpScope.h"
#include "framework/crosspromo/Targets.h"

namespace Talvex::CrossPromo {

class DefaultClickTarget final : public IClickTarget {
public:
    std::int32_t Priority() const override { return -1000; }
    void Initialize() override {}
    void Deinitialize() override { httpClient_.Close(); }
    AsyncBool ExecuteClick(AdUnit adUnit, const DisplayedAdInfo& adInfo) override;

private:
    HttpScope httpClient_;
};

}  // namespace Talvex::CrossPromo
