#pragma once
// Reports an impression by calling the advert's own impression tracking address: up to three
// GETs one right after the other; the first 2xx answers true. Adverts without such an address
// are left to the next target.
#include "framework/crosspromo/HttpScope.h"
#include "framework/crosspromo/Targets.h"

namespace Talvex::CrossPromo {

class DefaultImpressionTarget final : public IImpressionTarget {
public:
    static constexpr int kAttempts = 3;

    std::int32_t Priority() const override { return 0; }
    void Initialize() override {}
    void Deinitialize() override { httpClient_.Close(); }
    AsyncBool ExecuteImpression(AdUnit adUnit, const DisplayedAdInfo& adInfo) override;

private:
    void Attempt(std::string url, int attempt, Privacy::Promise<bool> result);

    HttpScope httpClient_;
};

}  // namespace Talvex::CrossPromo
