/*
 * Collects requested addresses in order of first request, holding each at most once until the list
 * is cleared; nothing is fetched here.
 */
#include <algorithm>

#include "framework/crosspromo/ICreativeDownloads.h"

namespace Talvex::CrossPromo {

bool WaitingCreativeDownloads::IsQueued(const std::string& url) const {
    return std::find(waiting_.begin(), waiting_.end(), url) != waiting_.end();
}

void WaitingCreativeDownloads::QueueAssetDownload(const std::string& remoteUrl, bool, std::shared_ptr<AdData>, int) {
    // A repeated address keeps its first place; the other arguments play no part.
    if (!IsQueued(remoteUrl)) waiting_.push_back(remoteUrl);
}

void WaitingCreativeDownloads::StopAllDownloads() { waiting_.clear(); }

}  // namespace Talvex::CrossPromo
