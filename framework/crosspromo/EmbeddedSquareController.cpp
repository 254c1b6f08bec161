/*
 * Draws the next ready advert of a placement from the base class's queue and wraps it in a new
 * square, or answers null before building one. The video's remote address and the services are set
 * before the square is handed out.
 */
#include "framework/crosspromo/EmbeddedSquareController.h"

#include <utility>

namespace Talvex::CrossPromo {

EmbeddedSquareController::EmbeddedSquareController(ControllerContext context, EmbeddedSquareServices services)
    : AdUnitControllerBase(std::move(context)), services_(std::move(services)) {}

std::shared_ptr<IAd> EmbeddedSquareController::GetAdForPlacement(const std::string& placement) {
    const std::optional<AdData> ad = NextAdvertForPlacement(placement);
    if (!ad) return nullptr;
    auto square = std::make_shared<EmbeddedSquare>(ad->localContentAssetUrl, DisplayedAdInfo::From(*ad, placement));
    square->SetRemoteAssetUrl(ad->remoteContentAssetUrl);
    square->SetServices(services_);
    return square;
}

}  // namespace Talvex::CrossPromo
