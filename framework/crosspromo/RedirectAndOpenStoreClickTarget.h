#pragma once
// Resolves the click tracking address one redirect deep (a 302 with an absolute Location) and
// opens where it leads, the store application for a web store page. Every failure answers false
// silently, so the default click target gets its turn.
#include "framework/crosspromo/HttpScope.h"
#include "framework/crosspromo/Targets.h"

namespace Talvex::CrossPromo {

class RedirectAndOpenStoreClickTarget final : public IClickTarget {
public:
    std::int32_t Priority() const override { return 80; }
    void Initialize() override {}
    void Deinitialize() override { httpClient_.Close(); }
    AsyncBool ExecuteClick(AdUnit adUnit, const DisplayedAdInfo& adInfo) override;

private:
    HttpScope httpClient_;
};

}  // namespace Talvex::CrossPromo
