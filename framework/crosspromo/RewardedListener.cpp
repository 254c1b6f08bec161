/*
 * Moves plug-in events to the main thread, where the controller's map may be touched.
 */
#include "framework/crosspromo/RewardedListener.h"

#include "engine/core/Log.h"
#include "framework/crosspromo/RewardedController.h"
#include "framework/utility/ThreadUtility.h"

namespace Talvex::CrossPromo {

void RewardedListener::OnAdEventReceived(const std::string& adId, const std::string& eventId, const std::string& data) {
    engine::Log::Info("ENTER callback OnAndroidAdEventReceived: {} {} {}", adId, eventId, data);
    ThreadUtility::ExecuteOnMainThread(
        [adId, eventId, data] { RewardedController::HandleAdEvent(adId, eventId, data); });
}

}  // namespace Talvex::CrossPromo
