#pragma once
// Reports displays of adverts that carry no impression tracking address of their own to the
// ad server ("api/event"), once, without retry; every outcome after posting answers true. Not
// reported when the analytics consent is denied. The advertising identifier is sent only when its
// consent is granted (the zero identifier otherwise, also when there is no consent service).
#include <memory>
#include <string>

#include "engine/core/Notification.h"
#include "framework/crosspromo/HttpScope.h"
#include "framework/crosspromo/Targets.h"

namespace Talvex::CrossPromo {

class PlovoImpressionTarget final : public IImpressionTarget {
public:
    static constexpr const char* kEventPath = "api/event";

    ~PlovoImpressionTarget() override;

    std::int32_t Priority() const override { return -10; }
    void Initialize() override;
    void Deinitialize() override;
    AsyncBool ExecuteImpression(AdUnit adUnit, const DisplayedAdInfo& adInfo) override;

    const std::string& idfa() const { return idfa_; }

private:
    void FetchIdentifier();

    std::string idfa_;
    std::string idfv_;
    std::string appId_;
    HttpScope httpClient_;
    engine::Subscription consentChanged_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace Talvex::CrossPromo
