/*
 * Gives both advert interfaces their virtual destructors in one translation unit.
 */
#include "framework/crosspromo/IAd.h"

namespace Talvex::CrossPromo {

IAd::~IAd() = default;
IRewardedAd::~IRewardedAd() = default;

}  // namespace Talvex::CrossPromo
