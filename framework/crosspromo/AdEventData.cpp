/*
 * Compares the whole text, so "true " with its trailing space fails on length.
 */
#include "framework/crosspromo/AdEventData.h"

#include <cctype>

namespace Talvex::CrossPromo {

bool ParseAdEventFlag(std::string_view data) {
    constexpr std::string_view kTrue = "true";
    if (data.size() != kTrue.size()) return false;
    // The cast keeps negative char values out of tolower.
    for (std::size_t i = 0; i < data.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(data[i])) != kTrue[i]) return false;
    return true;
}

}  // namespace Talvex::CrossPromo
