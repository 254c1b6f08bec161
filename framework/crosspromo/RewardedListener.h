#pragma once
// The listener a rewarded show hands to the web-view plug-in. The plug-in may call it from a thread
// of its own: each event is written to the platform log, then handed to
// RewardedController::HandleAdEvent on the main thread (at once when called there).
#include <string>

#include "platform/WebViewAds.h"

namespace Talvex::CrossPromo {

class RewardedListener final : public platform::WebViewAdEventListner {
public:
    void OnAdEventReceived(const std::string& adId, const std::string& eventId, const std::string& data) override;
};

}  // namespace Talvex::CrossPromo
