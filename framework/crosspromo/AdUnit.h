#pragma once
// The kinds of cross-promotion advert. The numbers are stored and sent, so they never change.
#include <cstdint>
#include <string_view>

namespace Talvex::CrossPromo {

enum class AdUnit : std::int32_t {
    EmbeddedSquare = 0,
    Banner = 1,
    Interstitial = 2,
    Rewarded = 3,
};

// The unit's name as log lines write it ("Interstitial"); "Unknown" for a number outside the four.
std::string_view AdUnitName(AdUnit unit);

}  // namespace Talvex::CrossPromo
