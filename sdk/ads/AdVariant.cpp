/*
 * Turns a variant into its name by using the enum value as an index, so kNames must follow the
 * enum's numbering.
 */
#include "sdk/ads/AdVariant.h"

#include <array>

namespace SDKManager {
namespace {
constexpr std::array<std::string_view, kAdVariantCount> kNames{
    "RV_MENU_UPGRADE", "RV_COLLECT_X3", "RV_UNLOCK_VEHICLE", "RV_REVIVE",
    "RV_SHOP_UNLOCK",  "I_RETRY",       "I_COLLECT",         "I_RETRY_COLLECT",
};
}  // namespace

std::string_view AdVariantName(AdVariant variant) {
    const auto index = static_cast<std::int32_t>(variant);
    if (index < 0 || index >= kAdVariantCount) return {};
    return kNames[static_cast<size_t>(index)];
}

// An out-of-range variant has an empty name and so counts as not rewarded.
bool IsRewardedVariant(AdVariant variant) { return AdVariantName(variant).starts_with("RV_"); }

}  // namespace SDKManager
