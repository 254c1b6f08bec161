/*
 * Maps a unit to fixed text; the returned views point at string literals and stay valid for the
 * whole run.
 */
#include "framework/crosspromo/AdUnit.h"

namespace Talvex::CrossPromo {

std::string_view AdUnitName(AdUnit unit) {
    switch (unit) {
        case AdUnit::EmbeddedSquare:
            return "EmbeddedSquare";
        case AdUnit::Banner:
            return "Banner";
        case AdUnit::Interstitial:
            return "Interstitial";
        case AdUnit::Rewarded:
            return "Rewarded";
    }
    // Reached by values cast from other numbers.
    return "Unknown";
}

}  // namespace Talvex::CrossPromo
