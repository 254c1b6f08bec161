#pragma once
// Builds the embedded squares of the placements' rotation queues. A square plays only its video in
// the game's own scene, so its adverts need no host page, only the downloaded video. The controller
// keeps no list of the squares it built.
#include <memory>
#include <string>

#include "framework/crosspromo/AdUnitControllerBase.h"
#include "framework/crosspromo/EmbeddedSquare.h"

namespace Talvex::CrossPromo {

class EmbeddedSquareController final : public AdUnitControllerBase {
public:
    // `services` goes to every square built; its empty members reach the host's services.
    explicit EmbeddedSquareController(ControllerContext context, EmbeddedSquareServices services = {});

    AdUnit SupportedAdUnit() const override { return AdUnit::EmbeddedSquare; }
    // A new square for the placement's next ready advert, or null.
    std::shared_ptr<IAd> GetAdForPlacement(const std::string& placement) override;

protected:
    bool RequiresHostContent() const override { return false; }

private:
    EmbeddedSquareServices services_;
};

}  // namespace Talvex::CrossPromo
