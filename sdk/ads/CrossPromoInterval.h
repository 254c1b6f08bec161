#pragma once
// The cross-promotion share of a mechanism: every N-th advert, from a parameter ("PlovoInterstitialInterval",
// "PlovoRewardedInterval"), re-read on every successful remote-configuration load.
#include <functional>
#include <string_view>

#include "engine/core/Notification.h"

namespace Zentari::HyperCasual {

// The interval the parameter's text gives, or `current` when the text is empty. Anything but a whole
// number (an optional sign and surrounding white space allowed) switches cross-promotion off (-1).
int CrossPromoIntervalFrom(std::string_view text, int current);

// Calls `read` now when the remote configuration is loaded, and after every later successful load.
engine::Subscription WatchRemoteConfig(const std::function<void()>& read);

}  // namespace Zentari::HyperCasual
