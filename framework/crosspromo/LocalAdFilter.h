#pragma once
// Filters out adverts for games the device has installed: asks the package manager for a launch
// intent of the advert's bundle id every time (nothing cached, so a game installed meanwhile is
// filtered at once). A failing query lets the advert through.
#include "framework/crosspromo/IAdFilter.h"

namespace Talvex::CrossPromo {

class LocalAdFilter final : public IAdFilter {
public:
    void Initialize() override {}
    void Deinitialize() override {}
    bool CanShowAd(const AdFilterArgs& args) override;
};

}  // namespace Talvex::CrossPromo
