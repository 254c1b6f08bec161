/*
 * Gives the service interface its virtual destructor in one translation unit.
 */
#include "framework/crosspromo/ICrossPromoAds.h"

namespace Talvex::CrossPromo {

ICrossPromoAds::~ICrossPromoAds() = default;

}  // namespace Talvex::CrossPromo
