#pragma once
// What the rotation queues ask of the creative download manager: download a creative once per run,
// however many adverts ask for it, and write its local path into every advert that did.
// `localContentAssetUrl` is written when `isContent`, else `localHostAssetUrl`. Paths are written
// on the main thread.
#include <memory>
#include <string>

#include "framework/crosspromo/AdData.h"

namespace Talvex::CrossPromo {

class ICreativeDownloads {
public:
    virtual ~ICreativeDownloads() = default;

    virtual int MaximumActiveDownloads() const = 0;
    virtual void SetMaximumActiveDownloads(int maximum) = 0;
    // True while a download of that URL waits to start.
    virtual bool IsQueued(const std::string& url) const = 0;
    // True while a download of that URL runs (started, neither finished nor failed).
    virtual bool IsDownloading(const std::string& url) const = 0;
    // True once a download of that URL has failed in this run (it is not tried again).
    virtual bool HasFailed(const std::string& url) const = 0;
    virtual void QueueAssetDownload(const std::string& remoteUrl, bool isContent, std::shared_ptr<AdData> element,
                                    int priority) = 0;
    // Empties the waiting queue; downloads already running still finish.
    virtual void StopAllDownloads() = 0;
};

}  // namespace Talvex::CrossPromo
