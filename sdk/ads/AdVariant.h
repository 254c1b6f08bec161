#pragma once
// The game's advert occasions. A member's name is the placement name sent to
// the SDK, so the names are part of what the SDK and its reports speak.
#include <cstdint>
#include <string_view>

namespace SDKManager {

enum class AdVariant : std::int32_t {
    RV_MENU_UPGRADE = 0,
    RV_COLLECT_X3 = 1,
    RV_UNLOCK_VEHICLE = 2,
    RV_REVIVE = 3,
    RV_SHOP_UNLOCK = 4,
    I_RETRY = 5,
    I_COLLECT = 6,
    I_RETRY_COLLECT = 7,
};

inline constexpr int kAdVariantCount = 8;

// The member name ("RV_REVIVE"); "" for a value outside the enumeration.
std::string_view AdVariantName(AdVariant variant);
// Rewarded occasions are the RV_ members; the I_ members are interstitials.
bool IsRewardedVariant(AdVariant variant);

}  // namespace SDKManager
