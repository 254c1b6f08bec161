/*
 * Turns a found launch intent into a refusal, and catches every exception so that none reaches the
 * caller.
 */
#include "framework/crosspromo/LocalAdFilter.h"

#include "platform/PackageManager.h"

namespace Talvex::CrossPromo {

bool LocalAdFilter::CanShowAd(const AdFilterArgs& args) {
    try {
        return !platform::PackageManager::HasLaunchIntentForPackage(args.bundleId);
    } catch (...) {
        return true;
    }
}

}  // namespace Talvex::CrossPromo
